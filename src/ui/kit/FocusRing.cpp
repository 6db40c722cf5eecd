/*
 * Tracks whether a control's focus came from the keyboard and draws its ring. follow() updates a
 * flag the control owns from each focus event, and paint() strokes the control's own shape with a
 * 2-wide pen.
 */
#include "ui/kit/FocusRing.h"

#include "ui/style/WidgetTheme.h"

#include <QFocusEvent>
#include <QPainter>
#include <QPainterPath>

namespace FocusRing {

namespace {

constexpr qreal ringWidth = 2;

} // namespace

void follow(bool& keyboardFocus, const QFocusEvent* event)
{
    const Qt::FocusReason reason = event->reason();
    if (reason == Qt::PopupFocusReason)
        return;
    // Losing focus, or gaining it by a click or any other reason, clears the flag; only Tab,
    // Backtab and a shortcut set it.
    keyboardFocus = event->gotFocus() && (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                                          reason == Qt::ShortcutFocusReason);
}

void paint(QPainter& painter, const QWidget* widget, const QPainterPath& shape, const QColor& colour)
{
    // Saving and restoring keeps the caller's pen, brush and hints for the rest of its painting.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(colour.isValid() ? colour : widgetTheme(widget).accent(), ringWidth));
    painter.drawPath(shape);
    painter.restore();
}

} // namespace FocusRing
