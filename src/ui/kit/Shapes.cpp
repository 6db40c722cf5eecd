/*
 * Builds painter paths for rounded rectangles with continuous corners and for capsules, and fills
 * either shape, or a circular dot, on a caller's painter with antialiasing. The two path builders
 * only return paths. Each fill helper wraps its drawing in save() and restore(), so the render
 * hint, brush and pen it sets are gone when it returns.
 */
#include "Shapes.h"

#include <QPainter>
#include <QtMath>

namespace Shapes {

namespace {

// How far a continuous corner reaches along each edge, relative to its radius, and where its two
// control points sit relative to that reach (a plain circular corner would be 1.0 and 0.45).
constexpr qreal reachFactor = 1.28;
constexpr qreal controlFactor = 0.36;

} // namespace

QPainterPath continuousRoundedRect(const QRectF& rect, qreal radius)
{
    QPainterPath path;
    // Half the shorter side caps every radius. For a 40×20 rectangle that is 10, so a requested
    // radius of 12 becomes 10.
    const qreal half = qMin(rect.width(), rect.height()) / 2;
    radius = qBound<qreal>(0, radius, half);
    // A zero or negative radius, and any rectangle with an empty side (half is 0), gives a plain
    // rectangle path.
    if (radius <= 0) {
        path.addRect(rect);
        return path;
    }
    // Radius 6 reaches 7.68 along each edge with control points 2.76 from the corner. Radius 10
    // would reach 12.8 but is capped at 10, so on the short sides the straight segments shrink to
    // nothing.
    const qreal reach = qMin(radius * reachFactor, half);
    const qreal control = reach * controlFactor;
    const qreal l = rect.left(), t = rect.top(), r = rect.right(), b = rect.bottom();
    // The path starts where the top-left corner ends and runs along the top, down the right, back
    // along the bottom and up the left.
    path.moveTo(l + reach, t);
    path.lineTo(r - reach, t);
    // Both control points lie on the two edges, `control` away from the corner point, so the curve
    // leaves each edge tangentially and bends tightly near the corner.
    path.cubicTo(r - control, t, r, t + control, r, t + reach);
    path.lineTo(r, b - reach);
    path.cubicTo(r, b - control, r - control, b, r - reach, b);
    path.lineTo(l + reach, b);
    path.cubicTo(l + control, b, l, b - control, l, b - reach);
    path.lineTo(l, t + reach);
    path.cubicTo(l, t + control, l + control, t, l + reach, t);
    path.closeSubpath();
    return path;
}

QPainterPath capsule(const QRectF& rect)
{
    QPainterPath path;
    // With the radius at half the shorter side, addRoundedRect turns the short ends into half
    // circles, and a square into a circle.
    const qreal radius = qMin(rect.width(), rect.height()) / 2;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

void fillContinuousRoundedRect(QPainter& painter, const QRectF& rect, qreal radius, const QColor& fill)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(continuousRoundedRect(rect, radius), fill);
    painter.restore();
}

void fillCapsule(QPainter& painter, const QRectF& rect, const QColor& fill)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(capsule(rect), fill);
    painter.restore();
}

void paintDot(QPainter& painter, const QPointF& center, qreal diameter, const QColor& fill,
              const QColor& outline, qreal outlineWidth)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(fill);
    // The defaults (an invalid colour and width 0) draw no outline. Both a valid colour and a
    // positive width are needed for a stroke.
    if (outline.isValid() && outlineWidth > 0)
        painter.setPen(QPen(outline, outlineWidth));
    else
        painter.setPen(Qt::NoPen);
    // A pen is centred on the ellipse edge, so an outlined dot reaches outlineWidth/2 beyond
    // `diameter` on every side.
    painter.drawEllipse(center, diameter / 2, diameter / 2);
    painter.restore();
}

} // namespace Shapes
