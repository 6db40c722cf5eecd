#include "ui/kit/PlainButton.h"

#include "ui/style/WidgetTheme.h"

#include <QFocusEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr qreal focusRingWidth = 2;

} // namespace

PlainButton::PlainButton(QWidget* parent) : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
}

void PlainButton::focusInEvent(QFocusEvent* event)
{
    // A window that opens hands focus to its first widget, a click may focus too; only the keyboard
    // shows the ring.
    m_keyboardFocus = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason ||
                      event->reason() == Qt::ShortcutFocusReason;
    QAbstractButton::focusInEvent(event);
    update();
}

void PlainButton::focusOutEvent(QFocusEvent* event)
{
    m_keyboardFocus = false;
    QAbstractButton::focusOutEvent(event);
    update();
}

void PlainButton::paintFocusRing(QPainter& painter, const QPainterPath& shape, const QColor& colour) const
{
    if (!showsFocusRing())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(colour.isValid() ? colour : widgetTheme(this).accent(), focusRingWidth));
    painter.drawPath(shape);
    painter.restore();
}

QColor PlainButton::hoverTint() const
{
    return withAlpha(widgetTheme(this).textPrimary(), isDown() ? 0.12 : 0.07);
}
