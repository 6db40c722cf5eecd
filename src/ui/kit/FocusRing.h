#pragma once

#include <QColor>

class QFocusEvent;
class QPainter;
class QPainterPath;
class QWidget;

// The ring that marks the control with keyboard focus, drawn alike by every control that paints
// itself. It is for the keyboard only: focus that comes with a click or an opening window shows none.
namespace FocusRing {

// Keeps `keyboardFocus` in step with a control's focus events. A popup that opens and closes (a
// menu, a drop-down list) leaves it as it was.
void follow(bool& keyboardFocus, const QFocusEvent* event);

// Outlines `shape` in the accent colour unless another is given (on an accent fill the accent would
// vanish).
void paint(QPainter& painter, const QWidget* widget, const QPainterPath& shape, const QColor& colour = {});

} // namespace FocusRing
