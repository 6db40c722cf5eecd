#include "ui/kit/ThemeSwatch.h"

#include "ui/style/WidgetTheme.h"

#include <QEvent>
#include <QPainter>

namespace {

constexpr qreal dotDiameter = 14;
constexpr qreal ringWidth = 2;
// Room for the focus ring around the dot and its current-theme ring.
constexpr int side = int(dotDiameter + ringWidth) + 4;

} // namespace

ThemeSwatch::ThemeSwatch(ZorvikTheme swatchTheme, QWidget* parent)
    : QAbstractButton(parent), m_swatchTheme(swatchTheme)
{
    setCheckable(true);
    // Reachable by Tab; a mouse click leaves the focus where it was.
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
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
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        setChecked(widgetTheme(this) == m_swatchTheme);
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
    if (hasFocus()) {
        QColor focus = current.accent();
        focus.setAlphaF(0.6);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(focus, 1.5));
        p.drawEllipse(centre, r + 3, r + 3);
    }
}
