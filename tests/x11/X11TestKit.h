#pragma once

// Shared by the tests on a real X server: the demo channel they open, and where the keyboard is.
#include <QString>
#include <QWidget>

namespace zorvik::test {

inline const QString rezepte = QStringLiteral("ch_kaffeeklatsch_rezepte");
inline const QString kaffeeklatsch = QStringLiteral("srv_kaffeeklatsch");

inline bool isInside(const QWidget* widget, const QWidget* ancestor)
{
    return widget && ancestor && (widget == ancestor || ancestor->isAncestorOf(widget));
}

} // namespace zorvik::test
