#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QList>
#include <QRectF>
#include <QString>
#include <QTextLayout>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QPainter;

// A message's text for one width, in blocks of a few thousand characters that are each laid out only when
// they come into view, so a message of any length costs a frame no more than a short one does. Until a
// block is laid out it takes an estimated height. Line breaks in the text start new lines. Positions are
// positions in the message's content, so a selection copies the content as it is, line breaks included.
class RowText
{
public:
    // `knownHeights`: the block heights found at this width before, so a text laid out again does not move.
    RowText(const QString& content, const QFont& font, qreal width, const QList<qreal>& knownHeights = {});
    ~RowText();
    RowText(const RowText&) = delete;
    RowText& operator=(const RowText&) = delete;

    qreal height() const;
    // The widest laid-out line, or the whole width while a block is still unlaid.
    qreal naturalWidth() const;
    bool complete() const;
    QList<qreal> blockHeights() const;
    qsizetype blockCount() const { return qsizetype(m_blocks.size()); }
    qsizetype laidOutBlocks() const { return m_laidOut; }
    // Lines laid out so far; a block not laid out counts none.
    int lineCount() const;

    // Lays out the blocks that overlap [top, bottom) (text coordinates). Returns how far the text that was
    // laid out before at or below `top` moved down, so the caller can keep it where it was on screen.
    qreal reveal(qreal top, qreal bottom);

    // The cursor position at a point (text coordinates).
    int cursorAt(const QPointF& point) const;

    // Draws the laid-out lines that meet `clip`, with the selection (content positions) in its format.
    void draw(QPainter& painter, const QPointF& origin, std::optional<std::pair<int, int>> selection,
              const QTextCharFormat& selected, const QRectF& clip) const;

    // The height a text takes at that width, without laying it out: the estimate an unlaid block takes.
    static qreal estimatedHeight(const QString& content, const QFontMetricsF& metrics, qreal width);

    // The text as QTextLayout shows it: line breaks become line separators, position for position.
    static QString withLineBreaks(QString text);
    // At most `length` UTF-16 units of the text, never ending inside a character.
    static QString cut(const QString& text, qsizetype length);
    // The text on one line elided to `width`, after cutting it to what that width could ever show (or to
    // `maxLength` units): eliding measures the whole text, and remote texts may be of any length.
    static QString elided(const QString& text, const QFontMetricsF& metrics, Qt::TextElideMode mode,
                          qreal width, qsizetype maxLength = -1);

    // Lays the layout's text out in lines of `width`, at most `maxLines` of them (-1: all); returns the
    // height.
    static qreal layOutLines(QTextLayout& layout, qreal width, int maxLines = -1,
                             qreal* naturalWidth = nullptr);

    static constexpr qsizetype blockLength = 4000;
    static constexpr qsizetype blockParagraphs = 50;
    // How many pieces before a piece of a long paragraph are laid out with it so that its lines run on.
    static constexpr int continuationChain = 2;

private:
    struct Block
    {
        qsizetype start = 0;
        qsizetype end = 0; // the line break that ends a block is in neither block
        qreal top = 0;
        qreal height = 0;
        qreal natural = 0;
        int lines = 0;                       // the lines of the layout that are this block's
        qreal linesEnd = 0;                  // where they end
        std::unique_ptr<QTextLayout> layout; // none until laid out
    };

    static QList<std::pair<qsizetype, qsizetype>> blocksOf(const QString& content);
    static qreal estimatedHeight(QStringView block, qreal charWidth, qreal lineHeight, qreal width);
    void layOut(size_t index, int chain);
    bool continues(size_t index) const;
    void placeFrom(qsizetype index);

    QString m_content;
    QFont m_font;
    qreal m_width;
    std::vector<Block> m_blocks;
    qsizetype m_laidOut = 0;
};
