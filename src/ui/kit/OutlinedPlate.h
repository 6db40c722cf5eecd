#pragma once

#include <QPainter>
#include <QPainterPath>

// A filled rounded rectangle with a 1-point outline, as the sign-in card and its fields are drawn.
inline void paintOutlinedPlate(QPainter& painter, const QRect& rect, qreal radius, const QColor& fill,
                               const QColor& outline)
{
    // Half a pixel inwards so the outline lands on whole pixels.
    const QRectF plate = QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(plate, radius, radius);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(shape, fill);
    painter.setPen(QPen(outline, 1));
    painter.drawPath(shape);
}
