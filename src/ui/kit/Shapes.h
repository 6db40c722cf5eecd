#pragma once

#include <QColor>
#include <QPainterPath>
#include <QRectF>

class QPainter;

// The shapes the views repeat: rounded rectangles with continuous (smoothed) corners, capsules and
// presence or activity dots. Every view draws them through these, so they look the same everywhere.
namespace Shapes {

// A rounded rectangle whose corners ease into the straight edges instead of meeting them at a
// circle's tangent point. The radius is clamped to half the shorter side.
QPainterPath continuousRoundedRect(const QRectF& rect, qreal radius);

// A rectangle whose short sides are half circles.
QPainterPath capsule(const QRectF& rect);

void fillContinuousRoundedRect(QPainter& painter, const QRectF& rect, qreal radius, const QColor& fill);
void fillCapsule(QPainter& painter, const QRectF& rect, const QColor& fill);

// A filled circle of `diameter` around `center`, optionally outlined by a stroke centred on its edge.
void paintDot(QPainter& painter, const QPointF& center, qreal diameter, const QColor& fill,
              const QColor& outline = QColor(), qreal outlineWidth = 0);

} // namespace Shapes
