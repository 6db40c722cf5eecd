/*
 * Gives self-painted buttons shared hover and keyboard-focus behaviour. Focus events update
 * m_keyboardFocus through FocusRing, and subclasses ask for the ring and the tint while they
 * paint.
 */
#include "ui/kit/PlainButton.h"

#include "ui/kit/FocusRing.h"
#include "ui/style/WidgetTheme.h"

#include <QFocusEvent>

PlainButton::PlainButton(QWidget* parent) : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    // Tab focus only, so a click never takes the focus.
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
}

void PlainButton::focusInEvent(QFocusEvent* event)
{
    FocusRing::follow(m_keyboardFocus, event);
    QAbstractButton::focusInEvent(event);
    // Repaints at once so the ring appears or disappears with the focus change.
    update();
}

void PlainButton::focusOutEvent(QFocusEvent* event)
{
    FocusRing::follow(m_keyboardFocus, event);
    QAbstractButton::focusOutEvent(event);
    update();
}

void PlainButton::paintFocusRing(QPainter& painter, const QPainterPath& shape, const QColor& colour) const
{
    if (showsFocusRing())
        FocusRing::paint(painter, this, shape, colour);
}

QColor PlainButton::hoverTint() const
{
    // Alpha 0.12 while pressed, 0.07 while only hovered.
    return withAlpha(widgetTheme(this).textPrimary(), isDown() ? 0.12 : 0.07);
}
