/*
 * Paints a card over a blurred drop shadow in a translucent widget. The outer margins from
 * shadowMargins hold the shadow, and the card fills cardRect inside them; the contents margins add
 * the look's padding, so child widgets sit on the card. The shadow image is built from a blurred
 * mask of the card's shape and cached until the next resize.
 */
#include "ui/kit/FloatingCard.h"

#include "ui/kit/Shapes.h"
#include "ui/style/WidgetTheme.h"

#include <QPainter>
#include <QtMath>

#include <vector>

namespace {

// One running-sum box blur pass over an 8-bit mask, along rows (step 1) or columns (step = line length).
void boxBlurPass(uchar* data, int lines, int length, qsizetype lineStep, qsizetype step, int radius)
{
    // Each line is copied first, so the running sum reads the original values while the line is
    // overwritten.
    std::vector<uchar> copy(static_cast<size_t>(length));
    const int window = 2 * radius + 1;
    for (int line = 0; line < lines; ++line) {
        uchar* first = data + line * lineStep;
        for (int i = 0; i < length; ++i)
            copy[size_t(i)] = first[i * step];
        int sum = 0;
        for (int i = -radius; i <= radius; ++i)
            sum += (i >= 0 && i < length) ? copy[size_t(i)] : 0;
        for (int i = 0; i < length; ++i) {
            first[i * step] = uchar(sum / window);
            const int leaving = i - radius;
            const int entering = i + radius + 1;
            sum -= (leaving >= 0) ? copy[size_t(leaving)] : 0;
            sum += (entering < length) ? copy[size_t(entering)] : 0;
        }
    }
}

// Three box passes approximate a Gaussian whose spread matches a shadow of this blur radius.
int boxRadius(qreal blur)
{
    // A blur of 8 gives a radius of 4, and any blur gives at least 1.
    return qMax(1, qRound(blur / 2));
}

} // namespace

FloatingCard::FloatingCard(const Look& look, QWidget* parent) : QWidget(parent), m_look(look)
{
    setAttribute(Qt::WA_TranslucentBackground);
    const QMargins shadowRoom = shadowMargins();
    setContentsMargins(shadowRoom + m_look.padding);
}

QMargins FloatingCard::shadowMargins() const
{
    // Three passes spread the shape by up to three radii; a blur of 8 and an offset of 3 give 13
    // px margins, with 16 at the bottom.
    const int spread = 3 * boxRadius(m_look.shadowBlur) + 1;
    const int dy = qCeil(qAbs(m_look.shadowOffsetY));
    return {spread, spread, spread, spread + dy};
}

QRectF FloatingCard::cardRect() const
{
    return QRectF(rect()).marginsRemoved(QMarginsF(shadowMargins()));
}

qreal FloatingCard::radius() const
{
    // A capsule's corner radius is capped at half the card's height, so its ends are fully round.
    return m_look.capsule ? qMin(cardRect().height() / 2, m_look.cornerRadius) : m_look.cornerRadius;
}

void FloatingCard::resizeEvent(QResizeEvent* event)
{
    m_shadow = QImage();
    QWidget::resizeEvent(event);
}

const QImage& FloatingCard::shadow()
{
    if (!m_shadow.isNull())
        return m_shadow;
    const qreal ratio = devicePixelRatioF();
    QImage mask(size() * ratio, QImage::Format_Alpha8);
    mask.fill(0);
    {
        QPainter painter(&mask);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(ratio, ratio);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        painter.drawPath(
            Shapes::continuousRoundedRect(cardRect().translated(0, m_look.shadowOffsetY), radius()));
    }
    // The blur runs in device pixels, so its radius is scaled like the mask.
    const int r = qMax(1, qRound(boxRadius(m_look.shadowBlur) * ratio));
    for (int pass = 0; pass < 3; ++pass) {
        boxBlurPass(mask.bits(), mask.height(), mask.width(), mask.bytesPerLine(), 1, r);
        boxBlurPass(mask.bits(), mask.width(), mask.height(), 1, mask.bytesPerLine(), r);
    }
    m_shadow = QImage(mask.size(), QImage::Format_ARGB32_Premultiplied);
    // DestinationIn keeps the flat colour only where the mask has alpha, so the shadow's alpha is
    // the opacity times the mask.
    m_shadow.fill(QColor::fromRgbF(0, 0, 0, m_look.shadowOpacity));
    QPainter painter(&m_shadow);
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    painter.drawImage(0, 0, mask);
    painter.end();
    // The ratio makes the device-pixel image draw back at the widget's logical size.
    m_shadow.setDevicePixelRatio(ratio);
    return m_shadow;
}

void FloatingCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(QPointF(0, 0), shadow());
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath card = Shapes::continuousRoundedRect(cardRect(), radius());
    const ZorvikTheme theme = widgetTheme(this);
    painter.fillPath(card, theme.bgElevated());
    painter.setPen(QPen(theme.border(), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(card);
}
