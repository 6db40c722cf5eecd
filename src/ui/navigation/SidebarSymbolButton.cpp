/*
 * Paints a fixed-size symbol button: a rounded plate appears under the symbol while hovered or
 * pressed, the symbol takes the colour its tone picks, and a focus ring follows the plate's
 * outline. setSymbol changes symbol, tone and colour together and repaints only on a real change.
 */
#include "ui/navigation/SidebarSymbolButton.h"

#include "ui/kit/Shapes.h"
#include "ui/style/WidgetTheme.h"
#include "ui/style/ZorvikIcons.h"

#include <QPainter>

namespace {

constexpr qreal plateRadius = 6;

} // namespace

SidebarSymbolButton::SidebarSymbolButton(const QString& symbol, const QString& help, qreal points,
                                         QWidget* parent)
    : PlainButton(parent), m_symbol(symbol), m_points(points)
{
    setToolTip(help);
    setAccessibleName(help);
    // Fixed at sizeHint, so the button is always side by side, 26 by 26.
    setFixedSize(sizeHint());
}

void SidebarSymbolButton::setSymbol(const QString& symbol, Tone tone, QColor fixedColor)
{
    if (symbol == m_symbol && tone == m_tone && fixedColor == m_fixedColor)
        return;
    m_symbol = symbol;
    m_tone = tone;
    m_fixedColor = fixedColor;
    update();
}

QColor SidebarSymbolButton::symbolColor() const
{
    switch (m_tone) {
    case Tone::fixed:
        return m_fixedColor;
    case Tone::secondary:
        return widgetTheme(this).textSecondary();
    case Tone::primary:
        break;
    }
    return widgetTheme(this).textPrimary();
}

QSize SidebarSymbolButton::sizeHint() const
{
    return {side, side};
}

void SidebarSymbolButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRectF plate = QRectF(rect()).adjusted(1, 1, -1, -1);
    // The plate is inset one pixel each way, so a 26-pixel button gets a 24-pixel plate, and the
    // focus ring below uses the same shape.
    if (isHovered() || isDown())
        Shapes::fillContinuousRoundedRect(painter, plate, plateRadius, hoverTint());
    ZorvikIcons::paint(painter, rect(), m_symbol, symbolColor(), m_points);
    paintFocusRing(painter, Shapes::continuousRoundedRect(plate, plateRadius));
}
