#include "ui/navigation/PlainButton.h"

#include "ui/style/WidgetTheme.h"

#include <QPainter>
#include <QPainterPath>

PlainButton::PlainButton(QWidget* parent) : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
}

void PlainButton::paintFocusRing(QPainter& painter, const QPainterPath& shape) const
{
    if (!hasFocus())
        return;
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
    tint.setAlphaF(0.07f);
    return tint;
}
