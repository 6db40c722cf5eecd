/*
 * A one-pixel-high widget that stretches across its row and fills itself with the theme's border
 * colour.
 */
#include "ui/navigation/DividerLine.h"

#include "ui/style/WidgetTheme.h"

#include <QPainter>

DividerLine::DividerLine(QWidget* parent) : QWidget(parent)
{
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void DividerLine::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), widgetTheme(this).border());
}
