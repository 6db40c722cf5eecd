/*
 * Lays out one message row from top to bottom and hit-tests points against that layout. The
 * sections are the reply line, the name line, the text, the attachments, the poll card and the
 * reaction chips. makeLayout chains the layOut helpers: each takes the y where its section starts
 * and returns its bottom, with sectionSpacing between sections that are present. layout() caches
 * the result for one width, and estimatedHeight stacks the same sections with cheaper measures.
 * revealText lays out more of a long text on demand, moves everything below it and renews the
 * row's serial.
 */
#include "ui/conversation/MessageRowNativeView.h"

#include "ui/conversation/RowFonts.h"

#include <QDateTime>
#include <QHash>
#include <QTextLine>
#include <QtMath>

#include <algorithm>
#include <tuple>

namespace {

// The row's geometry; the layout and the height estimate both derive from these.
constexpr qreal rowMargin = 3;
constexpr qreal sectionSpacing = 5;
constexpr qreal replySpacing = 5;
constexpr qreal replyGlyphWidth = 12;
constexpr qreal nameLineSpacing = 7;
constexpr qreal badgePaddingX = 5;
constexpr qreal badgePaddingY = 1.5;
constexpr qreal pinWidth = 12;
constexpr qreal attachmentSpacing = 6;
constexpr qreal fileRowPadding = 9;
constexpr qreal fileRowSpacing = 8;
constexpr qreal fileGlyphSide = 18;
constexpr qreal openButtonPaddingX = 8;
constexpr qreal openButtonPaddingY = 3;
constexpr qreal pollPadding = 11;
constexpr qreal pollSpacing = 6;
constexpr qreal pollGlyphSide = 16;
constexpr qreal pollOptionPaddingX = 10;
constexpr qreal pollOptionPaddingY = 6;
constexpr qreal pollOptionSpacing = 8;
constexpr int pollQuestionMaxLines = 10;
constexpr qsizetype pollQuestionMaxLength = 2000;
constexpr qreal chipSpacing = 5;
constexpr qreal chipPaddingX = 7;
constexpr qreal chipPaddingY = 3;
constexpr qreal chipInnerSpacing = 4;
constexpr qreal chipEmojiMaxWidth = 64;
constexpr qsizetype chipEmojiMaxLength = 16; // a flag or a family of four is a single emoji of 11 to 14 units

const QString openButtonTitle = QStringLiteral("Öffnen");
const QString editedMark = QStringLiteral("(bearbeitet)");

// The room right of the avatar column, never under 40: width 300 gives 300 - 47 = 253, width 60
// gives 40.
qreal contentWidthOf(int width)
{
    return qMax(40, width - MessageRowNativeView::contentLeft);
}

// The row is at least as tall as the avatar plus both margins (36 + 6 = 42), so a short row does
// not clip it. Bottom 30.2 gives 42; bottom 100.2 gives 103.2, rounded up to 104.
int rowHeightFor(qreal contentBottom)
{
    return qCeil(qMax(contentBottom + rowMargin, qreal(MessageRowNativeView::avatarSize + 2 * rowMargin)));
}

// The author and the quoted text share a line, so the line takes the taller of the two fonts.
qreal replyLineHeight(const RowFonts& f)
{
    return qMax(f.replyAuthorMetrics.height(), f.replyContentMetrics.height());
}

QSizeF badgeSize(const RowFonts& f, const QString& text)
{
    return {f.badgeMetrics.horizontalAdvance(text) + 2 * badgePaddingX,
            f.badgeMetrics.height() + 2 * badgePaddingY};
}

// The badge box counts only when a badge is shown; otherwise the name font alone sets the height.
qreal nameLineHeight(const RowFonts& f, bool badge)
{
    return qMax(f.nameMetrics.height(), badge ? f.badgeMetrics.height() + 2 * badgePaddingY : 0);
}

QSizeF openButtonSize(const RowFonts& f)
{
    return {f.openButtonMetrics.horizontalAdvance(openButtonTitle) + 2 * openButtonPaddingX,
            f.openButtonMetrics.height() + 2 * openButtonPaddingY};
}

// The file row is as tall as its tallest piece (glyph, name or button), plus the padding above and
// below.
qreal fileRowHeight(const RowFonts& f)
{
    return std::max({fileGlyphSide, f.fileNameMetrics.height(), openButtonSize(f).height()}) +
           2 * fileRowPadding;
}

qreal pollOptionHeight(const RowFonts& f)
{
    return qMax(pollGlyphSide, f.pollOptionMetrics.height()) + 2 * pollOptionPaddingY;
}

qreal chipHeight(const RowFonts& f)
{
    return qMax(f.chipEmojiMetrics.height(), f.chipCountMetrics.height()) + 2 * chipPaddingY;
}

// The question on at most a few lines; one that goes on ends its last line with an ellipsis.
std::unique_ptr<QTextLayout> questionLayout(const QString& question, const RowFonts& f, qreal width,
                                            qreal* height)
{
    // The question is cut to pollQuestionMaxLength units before any layout, so a huge question
    // costs no more than that.
    const QString shown = RowText::withLineBreaks(RowText::cut(question, pollQuestionMaxLength));
    auto layout = std::make_unique<QTextLayout>(shown, f.pollQuestion);
    *height = RowText::layOutLines(*layout, width, pollQuestionMaxLines + 1);
    const int lines = layout->lineCount();
    // When it fits and nothing was cut, this first layout is the one shown.
    if (lines <= pollQuestionMaxLines && shown.size() == question.size())
        return layout;
    const int lastStart = layout->lineAt(qMin(lines, pollQuestionMaxLines) - 1).textStart();
    // Everything from that line onward, plus an ellipsis, is elided into one line of the given
    // width.
    const QString last = RowText::elided(shown.sliced(lastStart) + QChar(0x2026), f.pollQuestionMetrics,
                                         Qt::ElideRight, width);
    // The kept lines and the elided last line are laid out again, this time with the limit itself.
    layout = std::make_unique<QTextLayout>(shown.left(lastStart) + last, f.pollQuestion);
    *height = RowText::layOutLines(*layout, width, pollQuestionMaxLines);
    return layout;
}

qreal questionEstimate(const QString& question, const RowFonts& f, qreal width)
{
    // Capped at the height of pollQuestionMaxLines lines, matching the limit questionLayout
    // applies.
    return qMin(pollQuestionMaxLines * f.pollQuestionMetrics.height(),
                RowText::estimatedHeight(RowText::cut(question, pollQuestionMaxLength), f.pollQuestionMetrics,
                                         width));
}

// A chip's emoji as shown and its width. Measuring colour emoji unpacks their bitmaps on every call, so the
// few emoji in use are measured once.
std::pair<QString, qreal> chipEmoji(const QString& emoji, const RowFonts& f)
{
    // The whole table is cleared once it passes 512 entries, so a stream with many distinct emoji
    // cannot grow it without bound.
    static QHash<QString, std::pair<QString, qreal>> measured; // main thread only
    // Keys are the first chipEmojiMaxLength units, so emoji that differ only after that share one
    // entry.
    const QString key = RowText::cut(emoji, chipEmojiMaxLength);
    auto found = measured.constFind(key);
    if (found != measured.cend())
        return *found;
    const QString shown =
        RowText::elided(emoji, f.chipEmojiMetrics, Qt::ElideRight, chipEmojiMaxWidth, chipEmojiMaxLength);
    if (measured.size() > 512)
        measured.clear();
    return *measured.insert(key, {shown, f.chipEmojiMetrics.horizontalAdvance(shown)});
}

quint64 nextSerial()
{
    // Serials start at 1 and only grow, so no two rows or states of a row get the same one during
    // a run.
    static quint64 made = 0; // rows are made on the main thread only
    return ++made;
}

// Moves everything below the text, after the text grew by dy.
void moveBelowText(RowLayout& l, qreal dy)
{
    const QPointF by(0, dy);
    for (RowLayout::Attachment& a : l.attachments) {
        a.box.translate(by);
        a.glyph.translate(by);
        a.name.translate(by);
        a.openButton.translate(by);
    }
    l.pollCard.translate(by);
    l.pollQuestionOrigin += by;
    for (RowLayout::PollOption& o : l.pollOptions) {
        o.rect.translate(by);
        o.glyph.translate(by);
        o.text.translate(by);
        o.votes.translate(by);
    }
    for (RowLayout::Chip& c : l.chips) {
        c.rect.translate(by);
        c.emoji.translate(by);
        c.count.translate(by);
    }
    l.textRect.setHeight(l.text->height());
    l.bottom += dy;
    l.height = rowHeightFor(l.bottom);
}

} // namespace

// Each row takes a fresh serial at construction.
MessageRowNativeView::MessageRowNativeView(ZorvikMessage msg, QString apiBase)
    : m_msg(std::move(msg)), m_apiBase(std::move(apiBase)), m_serial(nextSerial())
{}

QString MessageRowNativeView::timeText(qint64 createdAt)
{
    // Local day, month, hour and minute, with no year.
    return QDateTime::fromMSecsSinceEpoch(createdAt).toLocalTime().toString(QStringLiteral("dd.MM. HH:mm"));
}

bool MessageRowNativeView::isImage(const ZorvikAttachment& attachment)
{
    // Either the kind or the MIME type can make an attachment an image; a missing MIME type counts
    // as not an image.
    return attachment.kind == QStringLiteral("image") ||
           attachment.mime.value_or(QString()).startsWith(QLatin1String("image/"));
}

bool MessageRowNativeView::showsRoleBadge(const ZorvikUser& author)
{
    // Any role other than "user" shows a badge; a missing role shows none.
    return author.platform_role && *author.platform_role != QLatin1String("user");
}

std::optional<QUrl> MessageRowNativeView::openableUrl(const ZorvikAttachment& attachment,
                                                      const QString& apiBase)
{
    const std::optional<QUrl> url = attachment.fullUrl(apiBase);
    // A missing address, or any scheme besides http and https, gives no address, and then the file
    // row gets no "Öffnen" button.
    if (!url || (url->scheme() != QLatin1String("http") && url->scheme() != QLatin1String("https")))
        return std::nullopt;
    return url;
}

const RowLayout& MessageRowNativeView::layout(int width)
{
    // The cached layout is rebuilt whenever the width differs or it was dropped; a reference taken
    // earlier does not survive a rebuild.
    if (!hasLayout(width))
        m_layout = makeLayout(width);
    return *m_layout;
}

// It follows the same section order and spacing as makeLayout, but estimates the text instead of
// laying it out.
int MessageRowNativeView::estimatedHeight(int width) const
{
    const RowFonts& f = RowFonts::get();
    const qreal contentWidth = contentWidthOf(width);
    qreal y = rowMargin;
    if (m_msg.reply_to)
        y += replyLineHeight(f) + sectionSpacing;
    y += nameLineHeight(f, showsRoleBadge(m_msg.author));
    if (!m_msg.content.isEmpty())
        y += sectionSpacing + RowText::estimatedHeight(m_msg.content, f.textMetrics, contentWidth);
    if (m_msg.attachments && !m_msg.attachments->isEmpty()) {
        // n attachments have n - 1 gaps between them. Pictures count at full frame height, since
        // their frame is always reserved at that height. Two pictures and a file give 5 + 2 * 6 +
        // 2 * 260 + fileRowHeight.
        y += sectionSpacing + attachmentSpacing * qreal(m_msg.attachments->size() - 1);
        for (const ZorvikAttachment& a : *m_msg.attachments)
            y += isImage(a) ? pictureMaxHeight : fileRowHeight(f);
    }
    if (m_msg.poll) {
        // The poll card is as wide as a picture at most, and the question wraps inside its
        // padding.
        const qreal inner = qMin<qreal>(pictureMaxWidth, contentWidth) - 2 * pollPadding;
        y += sectionSpacing + 2 * pollPadding + questionEstimate(m_msg.poll->question, f, inner) +
             qreal(m_msg.poll->options.size()) * (pollSpacing + pollOptionHeight(f));
    }
    if (m_msg.reactions && !m_msg.reactions->isEmpty())
        y += sectionSpacing + chipHeight(f);
    return rowHeightFor(y);
}

qreal MessageRowNativeView::revealText(int width, qreal top, qreal bottom)
{
    layout(width);
    RowLayout& l = *m_layout;
    // Without text, or once all of it is laid out, nothing moves.
    if (!l.text || l.text->complete())
        return 0;
    const qsizetype laidOut = l.text->laidOutBlocks();
    const qreal before = l.text->height();
    // The range is turned into text coordinates, since the text starts at textOrigin inside the
    // row.
    const qreal shift = l.text->reveal(top - l.textOrigin.y(), bottom - l.textOrigin.y());
    // If no new block got laid out, no height changed and nothing below needs moving.
    if (l.text->laidOutBlocks() == laidOut)
        return 0;
    moveBelowText(l, l.text->height() - before);
    l.textRect.setWidth(qMax<qreal>(l.text->naturalWidth(), 1));
    // The block heights are saved with their width, so a layout rebuilt after dropLayout at the
    // same width reuses them and comes back the same height.
    m_textWidth = width;
    m_textHeights = l.text->blockHeights();
    // What the row draws has changed: a picture cached of it is stale.
    m_serial = nextSerial();
    return shift;
}

std::unique_ptr<RowLayout> MessageRowNativeView::makeLayout(int width) const
{
    auto l = std::make_unique<RowLayout>();
    l->width = width;
    // The avatar sits in the top-left corner, independent of the sections stacked beside it.
    l->avatar = QRectF(0, rowMargin, avatarSize, avatarSize);
    qreal y = rowMargin;
    // The name line follows the reply line after one sectionSpacing. Every later section starts
    // one sectionSpacing below the bottom returned by the one before.
    if (m_msg.reply_to)
        y = layOutReply(*l, y) + sectionSpacing;
    y = layOutNameLine(*l, y);
    if (!m_msg.content.isEmpty())
        y = layOutText(*l, y + sectionSpacing);
    if (m_msg.attachments && !m_msg.attachments->isEmpty())
        y = layOutAttachments(*l, y + sectionSpacing);
    if (m_msg.poll)
        y = layOutPoll(*l, y + sectionSpacing);
    if (m_msg.reactions && !m_msg.reactions->isEmpty())
        y = layOutChips(*l, y + sectionSpacing);
    l->bottom = y;
    l->height = rowHeightFor(y);
    return l;
}

qreal MessageRowNativeView::layOutReply(RowLayout& l, qreal y) const
{
    const RowFonts& f = RowFonts::get();
    const qreal left = contentLeft;
    const qreal right = left + contentWidthOf(l.width);
    const qreal h = replyLineHeight(f);
    l.hasReply = true;
    l.replyGlyph = QRectF(left, y, replyGlyphWidth, h);
    qreal x = l.replyGlyph.right() + replySpacing;
    // The author name may take at most half the content width, leaving the rest of the line for
    // the quoted text.
    l.replyAuthorText = RowText::elided(m_msg.reply_to->author_name.value_or(QString()), f.replyAuthorMetrics,
                                        Qt::ElideRight, (right - left) / 2);
    l.replyAuthor = QRectF(x, y, f.replyAuthorMetrics.horizontalAdvance(l.replyAuthorText), h);
    x = l.replyAuthor.right() + replySpacing;
    // One line at most: line breaks of the quoted text become spaces.
    l.replyContentText = RowText::elided(m_msg.reply_to->content.value_or(QString()), f.replyContentMetrics,
                                         Qt::ElideRight, qMax<qreal>(0, right - x));
    // If the author filled the line, the quoted text gets width 0 rather than a negative one.
    l.replyContent = QRectF(x, y, f.replyContentMetrics.horizontalAdvance(l.replyContentText), h);
    return y + h;
}

// The name gives way (elides) before the small marks after it do.
qreal MessageRowNativeView::layOutNameLine(RowLayout& l, qreal y) const
{
    const RowFonts& f = RowFonts::get();
    const qreal contentWidth = contentWidthOf(l.width);
    const bool badge = showsRoleBadge(m_msg.author);
    // The role is cut to as many characters as contentWidth has pixels, upper-cased, then elided
    // to a third of the content width.
    l.badgeText =
        badge ? RowText::elided(RowText::cut(*m_msg.author.platform_role, qsizetype(contentWidth)).toUpper(),
                                f.badgeMetrics, Qt::ElideRight, contentWidth / 3)
              : QString();
    const QSizeF badgeBox = badge ? badgeSize(f, l.badgeText) : QSizeF();
    l.timeText = timeText(m_msg.created_at);
    const qreal timeWidth = f.timeMetrics.horizontalAdvance(l.timeText);
    const bool edited = m_msg.edited_at.has_value();
    const qreal editedWidth = edited ? f.editedMetrics.horizontalAdvance(editedMark) : 0;
    const bool pinned = m_msg.pinned.value_or(false);
    // marks is the width of everything after the name. With contentWidth 253, a 40-wide badge, a
    // 60-wide time and a pin: 40 + 7 + 60 + 7 + 12 = 126, leaving the name 253 - 126 - 7 = 120.
    const qreal marks = (badge ? badgeBox.width() + nameLineSpacing : 0) + timeWidth +
                        (edited ? nameLineSpacing + editedWidth : 0) +
                        (pinned ? nameLineSpacing + pinWidth : 0);
    const qreal h = nameLineHeight(f, badge);
    // The name never gets less than 20, even when the marks take the whole line.
    l.nameText = RowText::elided(m_msg.author.effectiveName(), f.nameMetrics, Qt::ElideRight,
                                 qMax<qreal>(20, contentWidth - marks - nameLineSpacing));
    l.name = QRectF(contentLeft, y, f.nameMetrics.horizontalAdvance(l.nameText), h);
    qreal x = l.name.right() + nameLineSpacing;
    if (badge) {
        // The badge box is centred vertically on the line, as it can be shorter than the name
        // font.
        l.badge = QRectF(QPointF(x, y + (h - badgeBox.height()) / 2), badgeBox);
        x = l.badge.right() + nameLineSpacing;
    }
    l.time = QRectF(x, y, timeWidth, h);
    x = l.time.right() + nameLineSpacing;
    if (edited) {
        l.edited = QRectF(x, y, editedWidth, h);
        x = l.edited.right() + nameLineSpacing;
    }
    if (pinned)
        l.pin = QRectF(x, y, pinWidth, h);
    return y + h;
}

qreal MessageRowNativeView::layOutText(RowLayout& l, qreal y) const
{
    const RowFonts& f = RowFonts::get();
    // Saved block heights are passed in only when they were found at this same width; otherwise
    // RowText gets an empty list.
    l.text = std::make_unique<RowText>(m_msg.content, f.text, contentWidthOf(l.width),
                                       m_textWidth == l.width ? m_textHeights : QList<qreal>());
    l.textOrigin = QPointF(contentLeft, y);
    // The width is at least 1, so an empty or blank text still has a usable rectangle.
    l.textRect = QRectF(l.textOrigin, QSizeF(qMax<qreal>(l.text->naturalWidth(), 1), l.text->height()));
    return y + l.text->height();
}

qreal MessageRowNativeView::layOutAttachments(RowLayout& l, qreal y) const
{
    const RowFonts& f = RowFonts::get();
    const qreal left = contentLeft;
    const qreal contentWidth = contentWidthOf(l.width);
    const QSizeF buttonSize = openButtonSize(f);
    bool first = true;
    for (const ZorvikAttachment& a : *m_msg.attachments) {
        if (!first)
            y += attachmentSpacing;
        first = false;
        RowLayout::Attachment entry;
        entry.url = a.url;
        entry.image = isImage(a);
        if (entry.image) {
            // The frame is kept before the picture arrives, so the list does not move when it does.
            entry.box = QRectF(left, y, qMin<qreal>(pictureMaxWidth, contentWidth), pictureMaxHeight);
        } else {
            entry.openUrl = openableUrl(a, m_apiBase);
            // fixed is the room the row needs besides the name: padding on both sides, the glyph
            // and its spacing, and the button with its spacing when there is one.
            const qreal fixed = 2 * fileRowPadding + fileGlyphSide + fileRowSpacing +
                                (entry.openUrl ? fileRowSpacing + buttonSize.width() : 0);
            // Eliding in the middle keeps both the start and the end of a long file name; the name
            // always gets at least 30.
            entry.nameText = RowText::elided(a.name, f.fileNameMetrics, Qt::ElideMiddle,
                                             qMax<qreal>(30, contentWidth - fixed));
            const qreal nameWidth = f.fileNameMetrics.horizontalAdvance(entry.nameText);
            // The file row is only as wide as its contents, capped at the content width.
            entry.box = QRectF(left, y, qMin(contentWidth, fixed + nameWidth), fileRowHeight(f));
            const qreal mid = entry.box.center().y();
            entry.glyph =
                QRectF(left + fileRowPadding, mid - fileGlyphSide / 2, fileGlyphSide, fileGlyphSide);
            entry.name = QRectF(entry.glyph.right() + fileRowSpacing, mid - f.fileNameMetrics.height() / 2,
                                nameWidth, f.fileNameMetrics.height());
            // openButton is set only for a file with an openable address; hitTest tests files by
            // this button alone.
            if (entry.openUrl)
                entry.openButton = QRectF(
                    QPointF(entry.name.right() + fileRowSpacing, mid - buttonSize.height() / 2), buttonSize);
        }
        y = entry.box.bottom();
        l.attachments.append(entry);
    }
    return y;
}

qreal MessageRowNativeView::layOutPoll(RowLayout& l, qreal y) const
{
    const RowFonts& f = RowFonts::get();
    const qreal left = contentLeft;
    const qreal cardWidth = qMin<qreal>(pictureMaxWidth, contentWidthOf(l.width));
    const qreal inner = cardWidth - 2 * pollPadding;
    qreal cy = y + pollPadding;
    qreal questionHeight = 0;
    l.pollQuestion = questionLayout(m_msg.poll->question, f, inner, &questionHeight);
    l.pollQuestionOrigin = QPointF(left + pollPadding, cy);
    cy += questionHeight;
    const qreal h = pollOptionHeight(f);
    for (const ZorvikPollOption& option : m_msg.poll->options) {
        RowLayout::PollOption entry;
        entry.index = option.index;
        entry.voted = option.voted;
        entry.votesText = QString::number(option.votes);
        // Each option is preceded by pollSpacing, so the first one also sits one gap below the
        // question.
        cy += pollSpacing;
        entry.rect = QRectF(left + pollPadding, cy, inner, h);
        const qreal mid = entry.rect.center().y();
        entry.glyph = QRectF(entry.rect.left() + pollOptionPaddingX, mid - pollGlyphSide / 2, pollGlyphSide,
                             pollGlyphSide);
        const qreal votesWidth = f.pollVotesMetrics.horizontalAdvance(entry.votesText);
        // The vote count is right-aligned inside the option's padding.
        entry.votes =
            QRectF(entry.rect.right() - pollOptionPaddingX - votesWidth, entry.rect.top(), votesWidth, h);
        const qreal textLeft = entry.glyph.right() + pollOptionSpacing;
        // The option text fills the space between glyph and count, never below 0 wide.
        const qreal textWidth = qMax<qreal>(0, entry.votes.left() - pollOptionSpacing - textLeft);
        entry.textElided = RowText::elided(option.text, f.pollOptionMetrics, Qt::ElideRight, textWidth);
        entry.text = QRectF(textLeft, entry.rect.top(), textWidth, h);
        l.pollOptions.append(entry);
        cy += h;
    }
    // The card spans from y to the last option plus the bottom padding. A 20-high question and two
    // options of height h give 11 + 20 + 2 * (6 + h) + 11.
    l.pollCard = QRectF(left, y, cardWidth, cy + pollPadding - y);
    return l.pollCard.bottom();
}

qreal MessageRowNativeView::layOutChips(RowLayout& l, qreal y) const
{
    const RowFonts& f = RowFonts::get();
    const qreal left = contentLeft;
    const qreal right = left + contentWidthOf(l.width);
    const qreal h = chipHeight(f);
    qreal x = left;
    for (const ZorvikReaction& r : *m_msg.reactions) {
        RowLayout::Chip chip;
        chip.emojiText = r.emoji;
        qreal emojiWidth = 0;
        // The emoji's shown text and width come from the per-emoji cache.
        std::tie(chip.emojiShown, emojiWidth) = chipEmoji(r.emoji, f);
        chip.countText = QString::number(r.count);
        chip.me = r.me;
        const qreal countWidth = f.chipCountMetrics.horizontalAdvance(chip.countText);
        const qreal w = chipPaddingX + emojiWidth + chipInnerSpacing + countWidth + chipPaddingX;
        // Chips that do not fit go on to a next line rather than out of the row.
        if (x > left && x + w > right) {
            x = left;
            y += h + chipSpacing;
        }
        chip.rect = QRectF(x, y, w, h);
        chip.emoji = QRectF(x + chipPaddingX, y, emojiWidth, h);
        chip.count = QRectF(chip.emoji.right() + chipInnerSpacing, y, countWidth, h);
        l.chips.append(chip);
        x += w + chipSpacing;
    }
    // The bottom of the last chip line, which moves down with each wrap.
    return y + h;
}

RowHit MessageRowNativeView::hitTest(int width, const QPointF& p)
{
    const RowLayout& l = layout(width);
    RowHit hit;
    // The text cursor position is found for every point, even outside the text, and goes with
    // every result.
    if (l.text)
        hit.textPosition = l.text->cursorAt(p - l.textOrigin);
    // Chips are tested first, then poll options, then attachments, then the text rectangle; the
    // first match decides the kind and its index in that list.
    for (qsizetype i = 0; i < l.chips.size(); ++i) {
        if (l.chips[i].rect.contains(p))
            return {RowHit::Kind::reaction, i, hit.textPosition};
    }
    for (qsizetype i = 0; i < l.pollOptions.size(); ++i) {
        if (l.pollOptions[i].rect.contains(p))
            return {RowHit::Kind::pollOption, i, hit.textPosition};
    }
    for (qsizetype i = 0; i < l.attachments.size(); ++i) {
        const RowLayout::Attachment& a = l.attachments[i];
        // Pictures react anywhere in their frame, files only on their "Öffnen" button.
        if (a.image && a.box.contains(p))
            return {RowHit::Kind::image, i, hit.textPosition};
        if (!a.image && a.openButton.contains(p))
            return {RowHit::Kind::openButton, i, hit.textPosition};
    }
    if (l.text && l.textRect.contains(p))
        hit.kind = RowHit::Kind::text;
    return hit;
}
