/*
 * Paints a symbol-only button. Its plate is a capsule when a circle colour is set and a continuous
 * rounded rectangle otherwise. Over it go an optional fill, a hover or press tint, then either
 * glyph text or a named icon, and last a focus ring just inside the plate. The symbol colour is
 * stored as a tone and resolved against the widget theme at paint time. plateColor, plateRect and
 * cornerRadius are virtual, so a subclass reshapes both the painted plate and its ring.
 */
#include "ui/kit/SymbolButton.h"

#include "ui/kit/Shapes.h"
#include "ui/style/WidgetTheme.h"
#include "ui/style/ZorvikFont.h"
#include "ui/style/ZorvikIcons.h"

#include <QPainter>
#include <QtMath>

namespace {

constexpr qreal plateRadius = 6;

} // namespace

SymbolButton::SymbolButton(const QString& symbol, qreal points, const QString& tooltip, QWidget* parent)
    : PlainButton(parent), m_symbol(symbol), m_points(points)
{
    setToolTip(tooltip);
    setAccessibleName(tooltip);
}

void SymbolButton::setSymbol(const QString& symbol)
{
    // An unchanged symbol skips the repaint.
    if (symbol == m_symbol)
        return;
    m_symbol = symbol;
    update();
}

void SymbolButton::setSymbol(const QString& symbol, Tone tone, const QColor& fixedColor)
{
    // This overload always repaints and always resets the colour. fixedColor is kept only for
    // Tone::fixed and cleared otherwise.
    m_tone = tone;
    m_color = tone == Tone::fixed ? fixedColor : QColor();
    m_symbol = symbol;
    update();
}

void SymbolButton::setSymbolColor(const QColor& color)
{
    // An invalid colour falls back to the primary tone rather than keeping a fixed one.
    setSymbol(m_symbol, color.isValid() ? Tone::fixed : Tone::primary, color);
}

QColor SymbolButton::symbolColor() const
{
    switch (m_tone) {
    case Tone::fixed:
        return m_color;
    case Tone::secondary:
        return widgetTheme(this).textSecondary();
    case Tone::primary:
        break;
    }
    // Tone::primary breaks out to here, as does any value outside the enum.
    return widgetTheme(this).textPrimary();
}

void SymbolButton::setCircleColor(const QColor& color)
{
    m_circle = color;
    // The circle changes sizeHint (margin 14 instead of 8), so layouts must be told.
    updateGeometry();
    update();
}

void SymbolButton::setGlyphText(const QString& text, qreal points)
{
    m_text = text;
    m_points = points;
    // After this, symbol() returns empty. Text set here takes precedence in paintEvent while it is
    // non-empty.
    m_symbol.clear();
    updateGeometry();
    update();
}

QSize SymbolButton::sizeHint() const
{
    // The circle carries an inner margin of 7 around the symbol; a bare symbol gets a little room for the
    // plate.
    const int side = qCeil(m_points) + (m_circle.isValid() ? 14 : 8);
    return {side, side};
}

QRectF SymbolButton::plateRect() const
{
    // A 1 px inset keeps the antialiased plate edge inside the widget.
    return QRectF(rect()).adjusted(1, 1, -1, -1);
}

qreal SymbolButton::cornerRadius() const
{
    // A circle is a capsule of a square.
    return m_circle.isValid() ? plateRect().width() / 2 : plateRadius;
}

void SymbolButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF plate = plateRect();
    const QPainterPath shape =
        m_circle.isValid() ? Shapes::capsule(plate) : Shapes::continuousRoundedRect(plate, cornerRadius());
    // The default plateColor is the circle colour, so a button without a circle has no fill.
    if (const QColor fill = plateColor(); fill.isValid())
        painter.fillPath(shape, fill);
    // The tint is painted over any fill, so a filled plate still shows hover and press.
    if (isHovered() || isDown())
        painter.fillPath(shape, hoverTint());
    if (!m_text.isEmpty()) {
        painter.setFont(ZorvikFont::system(m_points));
        painter.setPen(symbolColor());
        painter.drawText(rect(), Qt::AlignCenter, m_text);
    } else {
        ZorvikIcons::paint(painter, QRectF(rect()), m_symbol, symbolColor(), m_points);
    }
    // The ring sits 1 px inside the plate and follows its shape.
    const QRectF ring = plate.adjusted(1, 1, -1, -1);
    paintFocusRing(painter, m_circle.isValid() ? Shapes::capsule(ring)
                                               : Shapes::continuousRoundedRect(ring, cornerRadius()));
}
