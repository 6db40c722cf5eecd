/*
 * Gives a vertical scroll bar a proxy style that reports a thin bar, lays the handle over the
 * whole groove with no arrow buttons, and leaves every other metric to the platform. paintEvent
 * asks that same style for the slider rectangle and draws it, inset by a margin, as a rounded
 * handle. Hit testing and dragging use the same subControlRect, so the painted handle and the
 * draggable area stay in step.
 */
#include "ui/kit/SlimScrollBar.h"

#include "ui/kit/Shapes.h"
#include "ui/style/WidgetTheme.h"

#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionSlider>

namespace {

constexpr int barWidth = 10;
constexpr int handleMargin = 2;
// The visible minimum. The style adds both margins because paintEvent insets the slider rectangle
// by handleMargin on each side.
constexpr int handleMinimum = 32;
constexpr qreal handleRadius = 3;

// Puts the handle on the whole bar and takes the arrows away; everything else is the platform's.
class SlimScrollStyle : public QProxyStyle
{
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        if (metric == PM_ScrollBarExtent)
            return barWidth;
        if (metric == PM_ScrollBarSliderMin)
            return handleMinimum + 2 * handleMargin;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                         const QWidget* widget) const override
    {
        const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
        // Only scroll bars that carry slider options get this layout. Other controls keep the base
        // style's rectangles.
        if (control != CC_ScrollBar || !bar)
            return QProxyStyle::subControlRect(control, option, part, widget);
        const QRect groove = bar->rect;
        const int range = bar->maximum - bar->minimum;
        int length = groove.height();
        // A range of 0 means everything is visible, so the handle keeps the groove's full height.
        if (range > 0) {
            // The handle's share is pageStep/(range + pageStep) of the groove, computed in 64 bits
            // so height times pageStep cannot overflow. A groove of 400, range 900 and pageStep
            // 100 gives 40.
            const qint64 share = qint64(groove.height()) * bar->pageStep / (range + bar->pageStep);
            length = qBound(pixelMetric(PM_ScrollBarSliderMin, option, widget), int(share), groove.height());
        }
        // sliderPositionFromValue maps the position onto the free travel, groove height minus
        // handle length, and honours upsideDown.
        const int top =
            groove.top() + sliderPositionFromValue(bar->minimum, bar->maximum, bar->sliderPosition,
                                                   groove.height() - length, bar->upsideDown);
        const QRect handle(groove.left(), top, groove.width(), length);
        switch (part) {
        case SC_ScrollBarSlider:
            return handle;
        case SC_ScrollBarGroove:
            return groove;
        case SC_ScrollBarSubPage:
            // The page areas are the groove above the handle and below it, so a click there pages
            // towards that side.
            return QRect(groove.topLeft(), QPoint(groove.right(), handle.top() - 1));
        case SC_ScrollBarAddPage:
            return QRect(QPoint(groove.left(), handle.bottom() + 1), groove.bottomRight());
        default:
            // Arrow sub-controls get an empty rectangle, so no space is laid out or hit-tested for
            // them.
            return {}; // no arrows
        }
    }
};

} // namespace

SlimScrollBar::SlimScrollBar(QWidget* parent) : QScrollBar(Qt::Vertical, parent)
{
    // A widget does not own the style it is given.
    auto* slim = new SlimScrollStyle;
    // Parenting the style to the bar deletes it with the bar.
    slim->setParent(this);
    setStyle(slim);
}

// Only the handle is painted; the bar has no groove or track fill.
void SlimScrollBar::paintEvent(QPaintEvent*)
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRectF handle =
        QRectF(style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this))
            .adjusted(handleMargin, handleMargin, -handleMargin, -handleMargin);
    QPainter painter(this);
    // The colour is read from the theme on every paint, so a theme change shows at the next
    // repaint.
    Shapes::fillContinuousRoundedRect(painter, handle, handleRadius,
                                      withAlpha(widgetTheme(this).textSecondary(), 0.45));
}
