/*
 * A borderless clickable widget that draws either an icon symbol or a short text, on a hover plate
 * or a filled circle, with a focus ring only for keyboard focus. Enter and leave events set
 * m_hovered, and focus events set m_keyboardFocus. paintEvent combines these with isDown() to
 * choose the fill. Whenever m_text is non-empty it is painted in place of the symbol.
 */
#include "ui/conversation/SymbolButton.h"

#include "ui/kit/Shapes.h"
#include "ui/style/WidgetTheme.h"
#include "ui/style/ZorvikFont.h"
#include "ui/style/ZorvikIcons.h"

#include <QFocusEvent>
#include <QPainter>
#include <QtMath>

// The tooltip also serves as the accessible name. WA_Hover makes Qt repaint the widget as the
// mouse enters and leaves it.
SymbolButton::SymbolButton(const QString& symbol, qreal points, const QString& tooltip, QWidget* parent)
    : QAbstractButton(parent), m_symbol(symbol), m_points(points)
{
    setCursor(Qt::PointingHandCursor);
    // Reached with Tab; a click does not leave a focus ring behind.
    setFocusPolicy(Qt::TabFocus);
    setToolTip(tooltip);
    setAccessibleName(tooltip);
    setAttribute(Qt::WA_Hover);
}

void SymbolButton::setSymbol(const QString& symbol)
{
    // An unchanged symbol returns early and skips the repaint.
    if (symbol == m_symbol)
        return;
    m_symbol = symbol;
    update();
}

void SymbolButton::setSymbolColor(const QColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

// An invalid QColor removes the circle. sizeHint depends on whether the circle is valid, so the
// layout is told that the geometry changed.
void SymbolButton::setCircleColor(const QColor& color)
{
    m_circle = color;
    updateGeometry();
    update();
}

// Clearing the symbol leaves the text as the only content. The new point size changes sizeHint,
// hence updateGeometry.
void SymbolButton::setGlyphText(const QString& text, qreal points)
{
    m_text = text;
    m_points = points;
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

void SymbolButton::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    m_hovered = true;
    update();
}

void SymbolButton::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    m_hovered = false;
    update();
}

void SymbolButton::focusInEvent(QFocusEvent* event)
{
    QAbstractButton::focusInEvent(event);
    // The ring is for keyboard users; focus that comes with the window or a click shows none.
    m_keyboardFocus = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason ||
                      event->reason() == Qt::ShortcutFocusReason;
    update();
}

void SymbolButton::focusOutEvent(QFocusEvent* event)
{
    QAbstractButton::focusOutEvent(event);
    m_keyboardFocus = false;
    update();
}

void SymbolButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ZorvikTheme theme = widgetTheme(this);
    // The 1-point inset keeps the antialiased edges and the 1.5-point ring inside the widget.
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    const QColor color = m_color.isValid() ? m_color : theme.textPrimary();
    if (m_circle.isValid()) {
        QColor fill = m_circle;
        // Pressed takes precedence over hover. lighter(95) slightly darkens the circle while it is
        // held, and 112 brightens it by 12% under the mouse.
        if (m_hovered || isDown())
            fill = fill.lighter(isDown() ? 95 : 112);
        Shapes::paintDot(painter, box.center(), qMin(box.width(), box.height()), fill);
    } else if (m_hovered || isDown()) {
        QColor plate = theme.textPrimary();
        plate.setAlphaF(isDown() ? 0.14f : 0.08f);
        Shapes::fillContinuousRoundedRect(painter, box, 6, plate);
    }
    // Drawn after the background and before the content, so the symbol stays on top of the ring.
    if (hasFocus() && m_keyboardFocus) {
        QColor ring = theme.accent();
        ring.setAlphaF(0.8f);
        painter.setPen(QPen(ring, 1.5));
        painter.setBrush(Qt::NoBrush);
        if (m_circle.isValid())
            painter.drawEllipse(box.adjusted(0.5, 0.5, -0.5, -0.5));
        else
            painter.drawPath(Shapes::continuousRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 6));
    }
    // The text branch returns early, so the icon is never drawn over it.
    if (!m_text.isEmpty()) {
        painter.setFont(ZorvikFont::system(m_points));
        painter.setPen(color);
        painter.drawText(rect(), Qt::AlignCenter, m_text);
        return;
    }
    ZorvikIcons::paint(painter, QRectF(rect()), m_symbol, color, m_points);
}
