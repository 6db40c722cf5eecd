#include "ui/style/ZorvikFont.h"

#include <QGuiApplication>
#include <QScreen>

namespace ZorvikFont {

qreal toFontPoints(qreal points)
{
    // QFont's points follow the screen's logical DPI; the layout's points are pixels.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const qreal dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    return points * 72.0 / (dpi > 0 ? dpi : 96.0);
}

QFont system(qreal points, QFont::Weight weight)
{
    QFont font = QGuiApplication::font();
    font.setPointSizeF(toFontPoints(points));
    font.setWeight(weight);
    return font;
}

} // namespace ZorvikFont
