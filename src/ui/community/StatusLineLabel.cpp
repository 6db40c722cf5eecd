/*
 * Wraps a plain-text label's text with QTextLayout, breaking at words and also inside a word too
 * long for a line. The one layOut routine serves the height-for-width query, the size hint and
 * painting, so the measured height and the drawn height agree.
 */
#include "ui/community/StatusLineLabel.h"

#include <QPainter>
#include <QTextLayout>

#include <cmath>

StatusLineLabel::StatusLineLabel(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int StatusLineLabel::heightForWidth(int width) const
{
    return layOut(width);
}

QSize StatusLineLabel::sizeHint() const
{
    // Like a wrapping QLabel: a long text asks for a block of moderate width rather than one line.
    const QFontMetrics metrics(font());
    // The hint is the text's width capped at forty average characters. With a 7-pixel average
    // character, a 100-pixel text asks for 101 and a 500-pixel text asks for 280.
    const int width = qMin(metrics.horizontalAdvance(text()) + 1, metrics.averageCharWidth() * 40);
    return {width, layOut(width)};
}

QSize StatusLineLabel::minimumSizeHint() const
{
    const QFontMetrics metrics(font());
    return {metrics.averageCharWidth() * 12, metrics.height()};
}

void StatusLineLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    layOut(width(), &p);
}

int StatusLineLabel::layOut(int width, QPainter* painter) const
{
    QTextLayout layout(text(), font());
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(qMax(width, 1));
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    // The height is rounded up so that a fractional last line is not clipped.
    const int height = int(std::ceil(y));
    if (painter) {
        // Centred on the label's height, as a one-line label would sit.
        layout.draw(painter, QPointF(0, qMax(0, (this->height() - height) / 2)));
    }
    // An empty text still reports one font line, so the label never collapses.
    return qMax(height, QFontMetrics(font()).height());
}
