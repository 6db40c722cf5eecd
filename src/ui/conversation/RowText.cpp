#include "ui/conversation/RowText.h"
#include "model/ZorvikText.h"

#include <QPainter>
#include <QTextBoundaryFinder>
#include <QTextLine>
#include <QtMath>

namespace {

constexpr QChar zeroWidthSpace(0x200B);
constexpr qsizetype graphemeWindow = 32;

bool isLineBreak(QChar c)
{
    return c == u'\n' || c == u'\r';
}

// The last character boundary at or before `limit`. A character of more units than the window (a letter with
// endless combining marks) is cut inside, but never inside a surrogate pair.
qsizetype boundaryBefore(QStringView text, qsizetype limit)
{
    if (limit >= text.size())
        return text.size();
    if (limit <= 0)
        return 0;
    const qsizetype from = qMax<qsizetype>(0, limit - graphemeWindow);
    const qsizetype to = qMin(text.size(), limit + graphemeWindow);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.sliced(from, to - from).toString());
    finder.setPosition(limit - from);
    if (finder.isAtBoundary())
        return limit;
    const qsizetype previous = finder.toPreviousBoundary();
    if (previous > 0)
        return from + previous;
    return text.at(limit - 1).isHighSurrogate() ? limit - 1 : limit;
}

// Where a paragraph longer than a block is cut: after the last space of the block's second half, or else
// between two characters of an endless word.
qsizetype pieceEnd(QStringView text, qsizetype from)
{
    const qsizetype limit = from + RowText::blockLength;
    for (qsizetype i = limit; i > from + RowText::blockLength / 2; --i) {
        if (text.at(i - 1).isSpace())
            return i;
    }
    const qsizetype cut = boundaryBefore(text, limit);
    return cut > from ? cut : limit;
}

// The cursor position in the first `lines` lines of a layout; below them, `end`.
int cursorIn(const QTextLayout& layout, int lines, const QPointF& point, int end)
{
    if (lines == 0 || point.y() < 0)
        return 0;
    for (int i = 0; i < lines; ++i) {
        const QTextLine line = layout.lineAt(i);
        if (point.y() < line.y() + line.height())
            return qMin(line.xToCursor(point.x()), end);
    }
    return end;
}

} // namespace

RowText::RowText(const QString& content, const QFont& font, qreal width, const QList<qreal>& knownHeights)
    : m_content(content), m_font(font), m_width(width)
{
    const QList<std::pair<qsizetype, qsizetype>> ranges = blocksOf(content);
    m_blocks.resize(size_t(ranges.size()));
    for (qsizetype i = 0; i < ranges.size(); ++i) {
        m_blocks[size_t(i)].start = ranges.at(i).first;
        m_blocks[size_t(i)].end = ranges.at(i).second;
    }
    // Most messages are one block, and are complete from the start.
    layOut(0, 0);
    if (knownHeights.size() == ranges.size()) {
        for (size_t i = 1; i < m_blocks.size(); ++i)
            m_blocks[i].height = knownHeights.at(qsizetype(i));
    } else if (m_blocks.size() > 1) {
        // The other blocks are guessed from the first one's characters per point, not the font's average.
        const QFontMetricsF metrics(font);
        qreal advance = 0;
        qsizetype length = 0;
        for (int i = 0; i < m_blocks.front().lines; ++i) {
            const QTextLine line = m_blocks.front().layout->lineAt(i);
            advance += line.naturalTextWidth();
            length += line.textLength();
        }
        const qreal charWidth = length > 0 ? advance / qreal(length) : metrics.averageCharWidth();
        for (size_t i = 1; i < m_blocks.size(); ++i)
            m_blocks[i].height = estimatedHeight(
                QStringView(m_content).sliced(m_blocks[i].start, m_blocks[i].end - m_blocks[i].start),
                charWidth, metrics.height(), width);
    }
    placeFrom(1);
}

RowText::~RowText() = default;

QList<std::pair<qsizetype, qsizetype>> RowText::blocksOf(const QString& content)
{
    // Whole paragraphs are gathered up to a block's length; one that is longer is cut into pieces.
    QList<std::pair<qsizetype, qsizetype>> blocks;
    const qsizetype n = content.size();
    qsizetype blockStart = 0;
    qsizetype blockEnd = -1; // the end of the last paragraph in the open block, -1 while it has none
    qsizetype paragraphs = 0;
    qsizetype pos = 0;
    while (true) {
        qsizetype paragraphEnd = pos;
        while (paragraphEnd < n && !isLineBreak(content.at(paragraphEnd)))
            ++paragraphEnd;
        if (blockEnd >= 0 && (paragraphEnd - blockStart > blockLength || paragraphs == blockParagraphs)) {
            blocks.append({blockStart, blockEnd});
            blockStart = pos;
            paragraphs = 0;
        }
        while (paragraphEnd - blockStart > blockLength) {
            const qsizetype piece = pieceEnd(content, blockStart);
            blocks.append({blockStart, piece});
            blockStart = piece;
        }
        blockEnd = paragraphEnd;
        ++paragraphs;
        if (paragraphEnd >= n)
            break;
        const bool crlf = content.at(paragraphEnd) == u'\r' && paragraphEnd + 1 < n &&
                          content.at(paragraphEnd + 1) == u'\n';
        pos = paragraphEnd + (crlf ? 2 : 1);
    }
    blocks.append({blockStart, blockEnd});
    return blocks;
}

qreal RowText::estimatedHeight(QStringView block, qreal charWidth, qreal lineHeight, qreal width)
{
    const qreal perLine = qMax<qreal>(1, width);
    qsizetype lines = 0;
    for (QStringView paragraph : block.tokenize(u'\n'))
        lines += qMax<qsizetype>(1, qCeil(qreal(paragraph.size()) * charWidth / perLine));
    return qCeil(qreal(lines) * lineHeight);
}

qreal RowText::estimatedHeight(const QString& content, const QFontMetricsF& metrics, qreal width)
{
    qreal height = 0;
    for (const auto& [start, end] : blocksOf(content))
        height += estimatedHeight(QStringView(content).sliced(start, end - start), metrics.averageCharWidth(),
                                  metrics.height(), width);
    return height;
}

QString RowText::withLineBreaks(QString text)
{
    // QTextLayout breaks lines only at the Unicode separators; "\r\n" keeps one break, the '\r' turns
    // invisible.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\n' || c == QChar::ParagraphSeparator)
            text[i] = QChar::LineSeparator;
        else if (c == u'\r')
            text[i] = i + 1 < text.size() && text.at(i + 1) == u'\n' ? zeroWidthSpace : QChar::LineSeparator;
    }
    return text;
}

QString RowText::cut(const QString& text, qsizetype length)
{
    return text.size() <= length ? text : text.left(boundaryBefore(text, length));
}

QString RowText::elided(const QString& text, const QFontMetricsF& metrics, Qt::TextElideMode mode,
                        qreal width, qsizetype maxLength)
{
    // No character is narrower than two points, so more than width / 2 characters never fit.
    const qsizetype shown = maxLength >= 0 ? maxLength : qsizetype(qMax<qreal>(0, width) / 2) + 16;
    QString line = text;
    if (line.size() > shown) {
        if (mode == Qt::ElideMiddle)
            line = text.left(boundaryBefore(text, shown / 2)) + QChar(0x2026) +
                   text.sliced(boundaryBefore(text, text.size() - shown / 2));
        else
            line = text.left(boundaryBefore(text, shown)) + QChar(0x2026);
    }
    return metrics.elidedText(ZorvikText::oneLine(line), mode, width);
}

qreal RowText::layOutLines(QTextLayout& layout, qreal width, int maxLines, qreal* naturalWidth)
{
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    qreal y = 0;
    qreal widest = 0;
    for (int n = 0; maxLines < 0 || n < maxLines; ++n) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
        widest = qMax(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    if (naturalWidth)
        *naturalWidth = widest;
    return y;
}

void RowText::layOut(size_t index, int chain)
{
    Block& block = m_blocks[index];
    if (block.layout)
        return;
    // A piece of a long paragraph goes on where the piece before it ends, when that one is laid out first.
    if (index > 0 && continues(index) && !m_blocks[index - 1].layout && chain < continuationChain)
        layOut(index - 1, chain + 1);
    block.layout = std::make_unique<QTextLayout>(
        withLineBreaks(m_content.sliced(block.start, block.end - block.start)), m_font);
    // Whole points, so that blocks and what holds still while they are laid out stay on the pixel grid.
    block.linesEnd = layOutLines(*block.layout, m_width, -1, &block.natural);
    block.height = qCeil(block.linesEnd);
    block.lines = block.layout->lineCount();
    ++m_laidOut;
    // The paragraph goes on in the next piece: that piece takes this one's last line, which the cut may have
    // ended early, so the lines run on as if the paragraph were laid out whole.
    if (index + 1 < m_blocks.size() && continues(index + 1) && !m_blocks[index + 1].layout &&
        block.lines > 1) {
        const QTextLine last = block.layout->lineAt(block.lines - 1);
        block.end = block.start + last.textStart();
        m_blocks[index + 1].start = block.end;
        block.linesEnd = last.y();
        block.height = qCeil(block.linesEnd);
        --block.lines;
    }
}

bool RowText::continues(size_t index) const
{
    return m_blocks[index - 1].end == m_blocks[index].start;
}

void RowText::placeFrom(qsizetype index)
{
    for (size_t i = size_t(qMax<qsizetype>(index, 1)); i < m_blocks.size(); ++i)
        m_blocks[i].top = m_blocks[i - 1].top + m_blocks[i - 1].height;
}

qreal RowText::height() const
{
    return m_blocks.back().top + m_blocks.back().height;
}

qreal RowText::naturalWidth() const
{
    if (!complete())
        return m_width;
    qreal widest = 0;
    for (const Block& block : m_blocks)
        widest = qMax(widest, block.natural);
    return widest;
}

bool RowText::complete() const
{
    return m_laidOut == qsizetype(m_blocks.size());
}

QList<qreal> RowText::blockHeights() const
{
    QList<qreal> heights;
    heights.reserve(qsizetype(m_blocks.size()));
    for (const Block& block : m_blocks)
        heights.append(block.height);
    return heights;
}

int RowText::lineCount() const
{
    int lines = 0;
    for (const Block& block : m_blocks)
        lines += block.lines;
    return lines;
}

qreal RowText::reveal(qreal top, qreal bottom)
{
    // The first block in the range that was laid out before is what must hold still; the blocks newly laid
    // out above it move it.
    qreal moved = 0;
    std::optional<qreal> shift;
    for (size_t i = 0; i < m_blocks.size() && m_blocks[i].top < bottom; ++i) {
        Block& block = m_blocks[i];
        if (block.top + block.height <= top)
            continue;
        if (block.layout) {
            if (!shift)
                shift = moved;
            continue;
        }
        // Pieces before this one may be laid out with it: all that changed lies above the block to hold.
        const qreal before = height();
        layOut(i, 0);
        placeFrom(1);
        moved += height() - before;
    }
    return shift.value_or(0);
}

int RowText::cursorAt(const QPointF& point) const
{
    if (point.y() < 0)
        return 0;
    for (const Block& block : m_blocks) {
        if (point.y() < block.top + block.height) {
            if (!block.layout)
                return int(block.start);
            return int(block.start) + cursorIn(*block.layout, block.lines, point - QPointF(0, block.top),
                                               int(block.end - block.start));
        }
    }
    return int(m_content.size());
}

void RowText::draw(QPainter& painter, const QPointF& origin, std::optional<std::pair<int, int>> selection,
                   const QTextCharFormat& selected, const QRectF& clip) const
{
    for (const Block& block : m_blocks) {
        const QPointF at = origin + QPointF(0, block.top);
        if (!block.layout || at.y() > clip.bottom() || at.y() + block.height < clip.top())
            continue;
        QList<QTextLayout::FormatRange> ranges;
        if (selection) {
            const qsizetype from = qMax<qsizetype>(selection->first, block.start);
            const qsizetype to = qMin<qsizetype>(selection->second, block.end);
            if (to > from)
                ranges.append({int(from - block.start), int(to - from), selected});
        }
        // Only the block's own lines: a last line handed on to the next piece is drawn there.
        const QRectF own(at.x() - 1, at.y(), m_width + 2, block.linesEnd - 1.0 / 32);
        block.layout->draw(&painter, at, ranges, clip & own);
    }
}
