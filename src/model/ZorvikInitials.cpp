#include "ZorvikInitials.h"

#include "ZorvikText.h"

#include <QStringList>

QString zorvikInitials(const QString& text)
{
    // Only U+0020 separates words; tabs and other white space belong to the word.
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QString picked;
    if (words.size() >= 2)
        picked = ZorvikText::graphemes(words[0], 1).join(QString()) +
                 ZorvikText::graphemes(words[1], 1).join(QString());
    else
        picked = ZorvikText::graphemes(text, 2).join(QString());
    return ZorvikText::upperFull(picked);
}
