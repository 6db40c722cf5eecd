#pragma once

#include "ui/kit/Shapes.h"

#include <QPainter>

// A filled rounded rectangle with a 1-point outline, as the sign-in card, its fields and the groups of
// a sheet are drawn.
inline void paintOutlinedPlate(QPainter& painter, const QRect& rect, qreal radius, const QColor& fill,
                               const QColor& outline)
{
    // Half a pixel inwards so the outline lands on whole pixels.
    const QPainterPath shape =
        Shapes::continuousRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), radius);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(shape, fill);
    painter.setPen(QPen(outline, 1));
    painter.drawPath(shape);
}
