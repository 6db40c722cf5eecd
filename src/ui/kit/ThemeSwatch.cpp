#include "ui/kit/ThemeSwatch.h"

#include <QPainter>

namespace {

constexpr qreal dotDiameter = 14;
constexpr qreal ringWidth = 2;
// The ring is centred on the dot's edge, so half of it lies outside the dot.
constexpr int side = int(dotDiameter + ringWidth);

} // namespace

ThemeSwatch::ThemeSwatch(ZorvikTheme swatchTheme, QWidget* parent)
    : QAbstractButton(parent), m_swatchTheme(swatchTheme)
{
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(side, side);
}

void ThemeSwatch::setCurrentTheme(ZorvikTheme current)
{
    m_current = current;
    update();
}

QSize ThemeSwatch::sizeHint() const
{
    return {side, side};
}

void ThemeSwatch::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(rect()).center();
    const qreal r = dotDiameter / 2;
    p.setPen(Qt::NoPen);
    p.setBrush(m_swatchTheme.accent());
    p.drawEllipse(centre, r, r);
    if (isCurrent()) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(m_current.textPrimary(), ringWidth));
        p.drawEllipse(centre, r, r);
    }
}
