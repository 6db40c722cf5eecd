#pragma once

#include <QString>

// How the navigation's painted badges read aloud, appended to a row's or button's accessible name.
namespace SpokenCounts {

inline QString unread(qint64 count)
{
    return count >= 1 ? QStringLiteral(", %1 ungelesen").arg(count) : QString();
}

inline QString mentions(qint64 count)
{
    if (count < 1)
        return {};
    return count == 1 ? QStringLiteral(", 1 Erwähnung") : QStringLiteral(", %1 Erwähnungen").arg(count);
}

} // namespace SpokenCounts
