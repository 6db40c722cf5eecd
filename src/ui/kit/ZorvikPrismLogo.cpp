/*
 * Draws the mark as a fixed-size, translucent widget. The static paintLogo does all the drawing,
 * so the same shapes can be painted into any square. The widget only supplies its own square and
 * its accent, and repaints when the accent changes.
 */
#include "ui/kit/ZorvikPrismLogo.h"

#include "ui/kit/Shapes.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

ZorvikPrismLogo::ZorvikPrismLogo(qreal size, const QColor& accent, QWidget* parent)
    : QWidget(parent), m_size(size), m_accent(accent)
{
    setFixedSize(qCeil(size), qCeil(size));
    setAttribute(Qt::WA_TranslucentBackground);
}

void ZorvikPrismLogo::setAccent(const QColor& accent)
{
    m_accent = accent;
    update();
}

QSize ZorvikPrismLogo::sizeHint() const
{
    return {qCeil(m_size), qCeil(m_size)};
}

void ZorvikPrismLogo::paintLogo(QPainter& painter, const QRectF& frame, const QColor& accent)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);

    // The corner radius scales with the frame, so a 100-wide frame gets a radius of 26.
    const qreal radius = 0.26 * frame.width();
    QColor plate = accent;
    // The plate keeps the accent's colour at 16% of the accent's own alpha, so a half-transparent
    // accent gives an 8% plate.
    plate.setAlphaF(accent.alphaF() * 0.16);
    painter.setBrush(plate);
    painter.drawPath(Shapes::continuousRoundedRect(frame, radius));

    // Maps fractions of the frame to points: in a 100-square at the origin, (0.5, 0.78) becomes
    // (50, 78).
    const auto at = [&frame](qreal x, qreal y) {
        return QPointF(frame.left() + x * frame.width(), frame.top() + y * frame.height());
    };
    // Each triangle runs from an outer top corner down to the bottom tip, then up to the inner
    // point on the centre line. Only the outer x differs between the two, mirrored about 0.5.
    const auto triangle = [&](qreal outerX, const QColor& color) {
        QPainterPath path;
        path.setFillRule(Qt::WindingFill);
        path.moveTo(at(outerX, 0.24));
        path.lineTo(at(0.5, 0.78));
        path.lineTo(at(0.5, 0.44));
        path.closeSubpath();
        painter.fillPath(path, color);
    };
    triangle(0.22, accent);
    QColor shaded = accent;
    shaded.setAlphaF(accent.alphaF() * 0.68);
    // The right triangle is drawn at 68% of the accent's alpha so it reads as the shaded face.
    triangle(0.78, shaded);
    // Undoes the antialiasing and pen set above, so the caller's painter is left as it was given.
    painter.restore();
}

void ZorvikPrismLogo::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintLogo(painter, QRectF(0, 0, m_size, m_size), m_accent);
}
