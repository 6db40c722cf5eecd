/*
 * Paints the home list's title with a status dot at the right, green while online and orange
 * otherwise. setOnline repaints only when the state changes.
 */
#include "ui/navigation/HomeHeaderView.h"

#include "ui/kit/Shapes.h"
#include "ui/style/WidgetTheme.h"
#include "ui/style/ZorvikFont.h"
#include "ui/style/ZorvikSignalColors.h"

#include <QPainter>

namespace {

constexpr int padX = 14;
// Both size hints use this height, and the minimum lets the width shrink to zero.
constexpr int headerHeight = 48;
constexpr qreal dot = 7;

} // namespace

HomeHeaderView::HomeHeaderView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("homeHeader"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(QStringLiteral("Direktnachrichten"));
}

void HomeHeaderView::setOnline(bool online)
{
    if (online == m_online)
        return;
    m_online = online;
    update();
}

QColor HomeHeaderView::dotColor() const
{
    return m_online ? ZorvikSignalColors::green() : ZorvikSignalColors::orange();
}

QRectF HomeHeaderView::dotRect() const
{
    // The dot sits padX from the right edge, centred vertically: in a 246 by 48 header it spans x
    // 225 to 232 from y 20.5.
    return {width() - padX - dot, (height() - dot) / 2, dot, dot};
}

QSize HomeHeaderView::sizeHint() const
{
    return {246, headerHeight};
}

QSize HomeHeaderView::minimumSizeHint() const
{
    return {0, headerHeight};
}

void HomeHeaderView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(ZorvikFont::system(14, QFont::Bold));
    painter.setPen(widgetTheme(this).textPrimary());
    // The title ends 8 pixels before the dot.
    painter.drawText(QRectF(padX, 0, dotRect().left() - padX - 8, height()), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Direktnachrichten"));
    const QRectF d = dotRect();
    Shapes::paintDot(painter, d.center(), dot, dotColor());
}
