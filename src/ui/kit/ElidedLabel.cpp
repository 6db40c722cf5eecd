/*
 * Draws plain text in up to a set number of lines and ends the last allowed line with an ellipsis
 * when text is left over. layoutFor does all the line breaking: heightForWidth, paintEvent,
 * isElided and visibleLines all call it, so measured and drawn lines agree. Each call lays the
 * text out again, because nothing is cached.
 */
#include "ui/kit/ElidedLabel.h"

#include <QPainter>
#include <QTextLayout>

ElidedLabel::ElidedLabel(int maxLines, QWidget* parent) : QLabel(parent), m_maxLines(maxLines)
{
    setTextFormat(Qt::PlainText);
    // Wrapping and height for width are on for every limit except one line, the unlimited 0
    // included.
    setWordWrap(maxLines != 1);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(maxLines != 1);
    setSizePolicy(policy);
}

ElidedLabel::Layout ElidedLabel::layoutFor(int width) const
{
    Layout result;
    QString whole = text();
    // Line separators make QTextLayout break at each newline.
    whole.replace(QLatin1Char('\n'), QChar::LineSeparator);
    // Empty text or a width of zero or less gives no lines and no ellipsis.
    if (whole.isEmpty() || width <= 0)
        return result;
    const QFontMetricsF metrics(font());
    QTextLayout layout(whole, font());
    QTextOption option;
    option.setWrapMode(m_maxLines == 1 ? QTextOption::NoWrap : QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        // With a limit of 2, the second line is the last; a limit of 1 makes the very first line
        // the last, and 0 never reaches one.
        const bool last = m_maxLines > 0 && result.lines.size() == m_maxLines - 1;
        if (last) {
            // The rest of the text goes into the last line and is cut there.
            const QString rest = whole.mid(line.textStart()).replace(QChar::LineSeparator, QLatin1Char(' '));
            // elided is set only when elision changed the remainder.
            const QString shown = metrics.elidedText(rest, Qt::ElideRight, width);
            result.elided = shown != rest;
            result.lines.append(shown);
            break;
        }
        // Lines before the last drop their leading and trailing spaces.
        result.lines.append(whole.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return result;
}

QStringList ElidedLabel::visibleLines(int width) const
{
    return layoutFor(width).lines;
}

bool ElidedLabel::isElided() const
{
    return layoutFor(contentsRect().width()).elided;
}

int ElidedLabel::heightForWidth(int width) const
{
    const QMargins margins = contentsMargins();
    // At least one line's height is asked for, even when there is no text.
    const qsizetype lines =
        qMax<qsizetype>(1, layoutFor(width - margins.left() - margins.right()).lines.size());
    return int(lines) * QFontMetrics(font()).lineSpacing() + margins.top() + margins.bottom();
}

QSize ElidedLabel::sizeHint() const
{
    // Asks for the whole text on one line; a narrower place cuts or wraps it. Without a line limit, a
    // long text asks for a block of moderate width instead, as a wrapping QLabel does.
    const QMargins margins = contentsMargins();
    const QFontMetrics metrics(font());
    int textWidth = metrics.horizontalAdvance(text()) + 1;
    if (m_maxLines == 0)
        textWidth = qMin(textWidth, metrics.averageCharWidth() * 40);
    const int width = textWidth + margins.left() + margins.right();
    return {width, hasHeightForWidth() ? heightForWidth(width)
                                       : metrics.height() + margins.top() + margins.bottom()};
}

QSize ElidedLabel::minimumSizeHint() const
{
    const QMargins margins = contentsMargins();
    // A width of 0 lets the label shrink to nothing and cut its text.
    return {0, QFontMetrics(font()).height() + margins.top() + margins.bottom()};
}

void ElidedLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setFont(font());
    p.setPen(palette().color(foregroundRole()));
    const QRect box = contentsRect();
    const int spacing = QFontMetrics(font()).lineSpacing();
    const Qt::Alignment horizontal = alignment() & Qt::AlignHorizontal_Mask;
    const QStringList lines = layoutFor(box.width()).lines;
    int y = box.top();
    if (m_maxLines == 1 && lines.size() == 1) // one line sits where the label's alignment puts it
        y = box.top() + (box.height() - spacing) / 2;
    for (const QString& line : lines) {
        p.drawText(QRect(box.left(), y, box.width(), spacing), int(horizontal) | Qt::AlignVCenter, line);
        y += spacing;
    }
}
