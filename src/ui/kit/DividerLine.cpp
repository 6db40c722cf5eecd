/*
 * Draws a one-pixel line in the theme's border colour that stretches along its orientation and
 * stays fixed across it.
 */
#include "ui/kit/DividerLine.h"

#include "ui/style/WidgetTheme.h"

#include <QPainter>

DividerLine::DividerLine(Qt::Orientation orientation, QWidget* parent) : QWidget(parent)
{
    if (orientation == Qt::Horizontal) {
        setFixedHeight(1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    } else {
        setFixedWidth(1);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    }
}

void DividerLine::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), widgetTheme(this).border());
}
