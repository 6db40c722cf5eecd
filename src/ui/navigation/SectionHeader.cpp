/*
 * Paints one line of bold heading text in the secondary colour, indented on both sides and pushed
 * down by fixed padding, and ends it with an ellipsis when the width falls short. sizeHint
 * measures the whole text, while minimumSizeHint lets the width shrink to zero but keeps the
 * height.
 */
#include "ui/navigation/SectionHeader.h"

#include "ui/style/WidgetTheme.h"
#include "ui/style/ZorvikFont.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QtMath>

namespace {

constexpr qreal sidePadding = 10;
constexpr qreal topPadding = 10;

QFont headerFont()
{
    return ZorvikFont::system(10.5, QFont::Bold);
}

} // namespace

SectionHeader::SectionHeader(const QString& text, QWidget* parent) : QWidget(parent), m_text(text)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The text is painted rather than held in a label, so the accessible name carries it for
    // screen readers.
    setAccessibleName(text);
}

void SectionHeader::setText(const QString& text)
{
    // An unchanged text causes no repaint.
    if (text == m_text)
        return;
    m_text = text;
    setAccessibleName(text);
    update();
}

QSize SectionHeader::sizeHint() const
{
    const QFontMetricsF metrics(headerFont());
    // Width is the text's advance plus 10 on each side; height is the 10-point top padding plus
    // one font line. Example: an advance of 80.3 and a line of 13.2 give 101 × 24.
    return {qCeil(metrics.horizontalAdvance(m_text) + 2 * sidePadding), qCeil(topPadding + metrics.height())};
}

QSize SectionHeader::minimumSizeHint() const
{
    return {0, sizeHint().height()};
}

void SectionHeader::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(headerFont());
    painter.setPen(widgetTheme(this).textSecondary());
    // There is no bottom padding, so the text is centred vertically in the area below the top 10
    // points.
    const QRectF box = QRectF(rect()).adjusted(sidePadding, topPadding, -sidePadding, 0);
    // The text is elided to the floored box width, so it never runs into the right padding.
    const QString shown = painter.fontMetrics().elidedText(m_text, Qt::ElideRight, qFloor(box.width()));
    painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, shown);
}
