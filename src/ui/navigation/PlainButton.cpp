/*
 * Gives the navigation buttons a shared base: a pointer cursor, Tab-only focus and hover tracking,
 * plus helpers that subclasses call while painting. focusInEvent records whether focus came from
 * Tab or Backtab, and paintFocusRing draws only when that flag and real focus are both present.
 */
#include "ui/navigation/PlainButton.h"

#include "ui/style/WidgetTheme.h"

#include <QFocusEvent>
#include <QPainter>
#include <QPainterPath>

PlainButton::PlainButton(QWidget* parent) : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    // Makes Qt repaint on mouse enter and leave, so a hover tint drawn from isHovered appears and
    // clears without other triggers.
    setAttribute(Qt::WA_Hover);
}

void PlainButton::focusInEvent(QFocusEvent* event)
{
    // A window that opens hands focus to its first widget; only Tab shows the ring.
    m_keyboardFocus = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    QAbstractButton::focusInEvent(event);
}

void PlainButton::focusOutEvent(QFocusEvent* event)
{
    m_keyboardFocus = false;
    QAbstractButton::focusOutEvent(event);
}

void PlainButton::paintFocusRing(QPainter& painter, const QPainterPath& shape) const
{
    if (!hasFocus() || !m_keyboardFocus)
        return;
    // Saving and restoring lets the ring change the pen, brush and antialiasing without affecting
    // whatever the caller paints next.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(widgetTheme(this).accent(), 2));
    painter.drawPath(shape);
    painter.restore();
}

QColor PlainButton::hoverTint() const
{
    QColor tint = widgetTheme(this).textPrimary();
    // Only the alpha is changed, so the tint is the theme's primary text colour at 7% opacity.
    tint.setAlphaF(0.07f);
    return tint;
}
