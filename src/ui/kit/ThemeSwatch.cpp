#include "ui/kit/ThemeSwatch.h"

#include "ui/style/WidgetTheme.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr qreal dotDiameter = 14;
constexpr qreal ringWidth = 2;
// Room for the focus ring around the dot and its current-theme ring.
constexpr int side = int(dotDiameter + ringWidth) + 4;

} // namespace

ThemeSwatch::ThemeSwatch(ZorvikTheme swatchTheme, QWidget* parent)
    : PlainButton(parent), m_swatchTheme(swatchTheme)
{
    setCheckable(true);
    setFixedSize(side, side);
    setAccessibleName(swatchTheme.title());
    setChecked(widgetTheme(this) == m_swatchTheme);
}

QSize ThemeSwatch::sizeHint() const
{
    return {side, side};
}

void ThemeSwatch::changeEvent(QEvent* event)
{
    PlainButton::changeEvent(event);
    // In the owner's exclusive group, checking the swatch of the theme in use unchecks the others.
    if (event->type() == QEvent::PaletteChange && widgetTheme(this) == m_swatchTheme)
        setChecked(true);
}

void ThemeSwatch::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(rect()).center();
    const qreal r = dotDiameter / 2;
    const ZorvikTheme current = widgetTheme(this);
    p.setPen(Qt::NoPen);
    p.setBrush(m_swatchTheme.accent());
    p.drawEllipse(centre, r, r);
    if (isChecked()) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(current.textPrimary(), ringWidth));
        p.drawEllipse(centre, r, r);
    }
    QPainterPath ring;
    ring.addEllipse(centre, r + 3, r + 3);
    paintFocusRing(p, ring);
}
