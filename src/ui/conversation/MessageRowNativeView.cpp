#include "ui/conversation/MessageRowNativeView.h"

#include "ui/conversation/RowFonts.h"
#include "ui/style/ZorvikIcons.h"

#include <QDateTime>
#include <QTextLine>
#include <QtMath>

#include <algorithm>

namespace {

constexpr qreal sectionSpacing = 5;
constexpr qreal rowMargin = 3;
constexpr qreal nameLineSpacing = 7;
constexpr qreal chipSpacing = 5;
constexpr qreal pollPadding = 11;
constexpr qreal pollSpacing = 6;
constexpr qreal fileRowPadding = 9;
constexpr qreal fileGlyphSide = 18;
constexpr qreal pollGlyphSide = 16;

// Lays the text out in lines of at most `width`; returns the height it takes.
qreal layOutText(QTextLayout& layout, qreal width, qreal* naturalWidth)
{
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    qreal y = 0;
    qreal widest = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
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

quint64 nextSerial()
{
    static quint64 made = 0; // rows are made on the main thread only
    return ++made;
}

int cursorAt(const QTextLayout& layout, const QPointF& point)
{
    const int count = layout.lineCount();
    if (count == 0)
        return 0;
    if (point.y() < 0)
        return 0;
    for (int i = 0; i < count; ++i) {
        const QTextLine line = layout.lineAt(i);
        if (point.y() < line.y() + line.height())
            return line.xToCursor(point.x());
    }
    return layout.text().size();
}

} // namespace

MessageRowNativeView::MessageRowNativeView(ZorvikMessage msg, QString apiBase)
    : m_msg(std::move(msg)), m_apiBase(std::move(apiBase)), m_serial(nextSerial())
{}

QString MessageRowNativeView::timeText(qint64 createdAt)
{
    return QDateTime::fromMSecsSinceEpoch(createdAt).toLocalTime().toString(QStringLiteral("dd.MM. HH:mm"));
}

bool MessageRowNativeView::isImage(const ZorvikAttachment& attachment)
{
    return attachment.kind == QStringLiteral("image") ||
           attachment.mime.value_or(QString()).startsWith(QLatin1String("image/"));
}

bool MessageRowNativeView::showsRoleBadge(const ZorvikUser& author)
{
    return author.platform_role && *author.platform_role != QLatin1String("user");
}

std::optional<QUrl> MessageRowNativeView::openableUrl(const ZorvikAttachment& attachment,
                                                      const QString& apiBase)
{
    const std::optional<QUrl> url = attachment.fullUrl(apiBase);
    if (!url || (url->scheme() != QLatin1String("http") && url->scheme() != QLatin1String("https")))
        return std::nullopt;
    return url;
}

const RowLayout& MessageRowNativeView::layout(int width)
{
    if (!hasLayout(width))
        m_layout = makeLayout(width);
    return *m_layout;
}

int MessageRowNativeView::estimatedHeight(int width) const
{
    const qreal contentWidth = qMax(40, width - contentLeft);
    qreal h = 2 * rowMargin + 19;
    if (m_msg.reply_to)
        h += sectionSpacing + 15;
    if (!m_msg.content.isEmpty()) {
        const qreal perLine = contentWidth / 7.0;
        h += sectionSpacing + 19 * qCeil(qMax<qreal>(1, m_msg.content.size() / perLine));
    }
    if (m_msg.attachments) {
        for (const ZorvikAttachment& a : *m_msg.attachments)
            h += sectionSpacing + (isImage(a) ? pictureMaxHeight : 36);
    }
    if (m_msg.poll)
        h += sectionSpacing + 2 * pollPadding + 19 + m_msg.poll->options.size() * (pollSpacing + 28);
    if (m_msg.reactions && !m_msg.reactions->isEmpty())
        h += sectionSpacing + 24;
    return qCeil(qMax(h, qreal(avatarSize + 2 * rowMargin)));
}

std::unique_ptr<RowLayout> MessageRowNativeView::makeLayout(int width) const
{
    const RowFonts& f = RowFonts::get();
    auto l = std::make_unique<RowLayout>();
    l->width = width;
    const qreal left = contentLeft;
    const qreal contentWidth = qMax(40, width - contentLeft);
    const qreal right = left + contentWidth;
    l->avatar = QRectF(0, rowMargin, avatarSize, avatarSize);
    qreal y = rowMargin;

    if (m_msg.reply_to) {
        l->hasReply = true;
        const qreal h = qMax(f.replyAuthorMetrics.height(), f.replyContentMetrics.height());
        l->replyGlyph = QRectF(left, y, 12, h);
        qreal x = l->replyGlyph.right() + 5;
        l->replyAuthorText = f.replyAuthorMetrics.elidedText(m_msg.reply_to->author_name.value_or(QString()),
                                                             Qt::ElideRight, contentWidth / 2);
        l->replyAuthor = QRectF(x, y, f.replyAuthorMetrics.horizontalAdvance(l->replyAuthorText), h);
        x = l->replyAuthor.right() + 5;
        // One line at most: line breaks of the quoted text become spaces.
        QString quoted = m_msg.reply_to->content.value_or(QString());
        quoted.replace(QLatin1Char('\n'), QLatin1Char(' '));
        l->replyContentText =
            f.replyContentMetrics.elidedText(quoted, Qt::ElideRight, qMax<qreal>(0, right - x));
        l->replyContent = QRectF(x, y, f.replyContentMetrics.horizontalAdvance(l->replyContentText), h);
        y += h + sectionSpacing;
    }

    // Name line: the name gives way (elides) before the small marks after it do.
    {
        const bool badge = showsRoleBadge(m_msg.author);
        l->badgeText = badge ? m_msg.author.platform_role->toUpper() : QString();
        const QSizeF badgeSize =
            badge ? QSizeF(f.badgeMetrics.horizontalAdvance(l->badgeText) + 10, f.badgeMetrics.height() + 3)
                  : QSizeF();
        l->timeText = timeText(m_msg.created_at);
        const qreal timeWidth = f.timeMetrics.horizontalAdvance(l->timeText);
        const bool edited = m_msg.edited_at.has_value();
        const qreal editedWidth =
            edited ? f.editedMetrics.horizontalAdvance(QStringLiteral("(bearbeitet)")) : 0;
        const bool pinned = m_msg.pinned.value_or(false);
        const qreal marks = (badge ? badgeSize.width() + nameLineSpacing : 0) + timeWidth +
                            (edited ? nameLineSpacing + editedWidth : 0) +
                            (pinned ? nameLineSpacing + 12 : 0);
        const qreal h = qMax(f.nameMetrics.height(), badgeSize.height());
        l->nameText = f.nameMetrics.elidedText(m_msg.author.effectiveName(), Qt::ElideRight,
                                               qMax<qreal>(20, contentWidth - marks - nameLineSpacing));
        l->name = QRectF(left, y, f.nameMetrics.horizontalAdvance(l->nameText), h);
        qreal x = l->name.right() + nameLineSpacing;
        if (badge) {
            l->badge = QRectF(QPointF(x, y + (h - badgeSize.height()) / 2), badgeSize);
            x = l->badge.right() + nameLineSpacing;
        }
        l->time = QRectF(x, y, timeWidth, h);
        x = l->time.right() + nameLineSpacing;
        if (edited) {
            l->edited = QRectF(x, y, editedWidth, h);
            x = l->edited.right() + nameLineSpacing;
        }
        if (pinned)
            l->pin = QRectF(x, y, 12, h);
        y += h;
    }

    if (!m_msg.content.isEmpty()) {
        y += sectionSpacing;
        l->text = std::make_unique<QTextLayout>(m_msg.content, f.text);
        qreal natural = 0;
        const qreal h = layOutText(*l->text, contentWidth, &natural);
        l->textOrigin = QPointF(left, y);
        l->textRect = QRectF(left, y, qMax<qreal>(natural, 1), h);
        y += h;
    }

    if (m_msg.attachments && !m_msg.attachments->isEmpty()) {
        y += sectionSpacing;
        bool first = true;
        for (const ZorvikAttachment& a : *m_msg.attachments) {
            if (!first)
                y += 6;
            first = false;
            RowLayout::Attachment entry;
            entry.url = a.url;
            entry.image = isImage(a);
            if (entry.image) {
                // The frame is kept before the picture arrives, so the list does not move when it does.
                entry.box = QRectF(left, y, qMin<qreal>(pictureMaxWidth, contentWidth), pictureMaxHeight);
            } else {
                entry.openUrl = openableUrl(a, m_apiBase);
                const QString button = QStringLiteral("Öffnen");
                const QSizeF buttonSize(f.openButtonMetrics.horizontalAdvance(button) + 16,
                                        f.openButtonMetrics.height() + 6);
                const qreal inner =
                    std::max({fileGlyphSide, f.fileNameMetrics.height(), buttonSize.height()});
                const qreal fixed =
                    2 * fileRowPadding + fileGlyphSide + 8 + (entry.openUrl ? 8 + buttonSize.width() : 0);
                entry.nameText = f.fileNameMetrics.elidedText(a.name, Qt::ElideMiddle,
                                                              qMax<qreal>(30, contentWidth - fixed));
                const qreal nameWidth = f.fileNameMetrics.horizontalAdvance(entry.nameText);
                entry.box =
                    QRectF(left, y, qMin(contentWidth, fixed + nameWidth), inner + 2 * fileRowPadding);
                const qreal mid = entry.box.center().y();
                entry.glyph =
                    QRectF(left + fileRowPadding, mid - fileGlyphSide / 2, fileGlyphSide, fileGlyphSide);
                entry.name = QRectF(entry.glyph.right() + 8, mid - f.fileNameMetrics.height() / 2, nameWidth,
                                    f.fileNameMetrics.height());
                if (entry.openUrl)
                    entry.openButton =
                        QRectF(QPointF(entry.name.right() + 8, mid - buttonSize.height() / 2), buttonSize);
            }
            y = entry.box.bottom();
            l->attachments.append(entry);
        }
    }

    if (m_msg.poll) {
        y += sectionSpacing;
        const qreal cardWidth = qMin<qreal>(pictureMaxWidth, contentWidth);
        const qreal inner = cardWidth - 2 * pollPadding;
        qreal cy = y + pollPadding;
        l->pollQuestion = std::make_unique<QTextLayout>(m_msg.poll->question, f.pollQuestion);
        l->pollQuestionOrigin = QPointF(left + pollPadding, cy);
        cy += layOutText(*l->pollQuestion, inner, nullptr);
        for (const ZorvikPollOption& option : m_msg.poll->options) {
            RowLayout::PollOption entry;
            entry.index = option.index;
            entry.voted = option.voted;
            entry.votesText = QString::number(option.votes);
            const qreal h = qMax(pollGlyphSide, f.pollOptionMetrics.height()) + 12;
            cy += pollSpacing;
            entry.rect = QRectF(left + pollPadding, cy, inner, h);
            const qreal mid = entry.rect.center().y();
            entry.glyph =
                QRectF(entry.rect.left() + 10, mid - pollGlyphSide / 2, pollGlyphSide, pollGlyphSide);
            const qreal votesWidth = f.pollVotesMetrics.horizontalAdvance(entry.votesText);
            entry.votes = QRectF(entry.rect.right() - 10 - votesWidth, entry.rect.top(), votesWidth, h);
            const qreal textLeft = entry.glyph.right() + 8;
            entry.textElided = f.pollOptionMetrics.elidedText(
                option.text, Qt::ElideRight, qMax<qreal>(0, entry.votes.left() - 8 - textLeft));
            entry.text = QRectF(textLeft, entry.rect.top(), entry.votes.left() - 8 - textLeft, h);
            l->pollOptions.append(entry);
            cy += h;
        }
        l->pollCard = QRectF(left, y, cardWidth, cy + pollPadding - y);
        y = l->pollCard.bottom();
    }

    if (m_msg.reactions && !m_msg.reactions->isEmpty()) {
        y += sectionSpacing;
        const qreal h = qMax(f.chipEmojiMetrics.height(), f.chipCountMetrics.height()) + 6;
        qreal x = left;
        for (const ZorvikReaction& r : *m_msg.reactions) {
            RowLayout::Chip chip;
            chip.emojiText = r.emoji;
            chip.countText = QString::number(r.count);
            chip.me = r.me;
            const qreal emojiWidth = f.chipEmojiMetrics.horizontalAdvance(r.emoji);
            const qreal countWidth = f.chipCountMetrics.horizontalAdvance(chip.countText);
            const qreal w = 7 + emojiWidth + 4 + countWidth + 7;
            // Chips that do not fit go on to a next line rather than out of the row.
            if (x > left && x + w > right) {
                x = left;
                y += h + chipSpacing;
            }
            chip.rect = QRectF(x, y, w, h);
            chip.emoji = QRectF(x + 7, y, emojiWidth, h);
            chip.count = QRectF(chip.emoji.right() + 4, y, countWidth, h);
            l->chips.append(chip);
            x += w + chipSpacing;
        }
        y += h;
    }

    l->height = qCeil(qMax(y + rowMargin, qreal(avatarSize + 2 * rowMargin)));
    return l;
}

RowHit MessageRowNativeView::hitTest(int width, const QPointF& p)
{
    const RowLayout& l = layout(width);
    RowHit hit;
    if (l.text)
        hit.textPosition = cursorAt(*l.text, p - l.textOrigin);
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
        if (a.image && a.box.contains(p))
            return {RowHit::Kind::image, i, hit.textPosition};
        if (!a.image && a.openButton.contains(p))
            return {RowHit::Kind::openButton, i, hit.textPosition};
    }
    if (l.text && l.textRect.contains(p))
        hit.kind = RowHit::Kind::text;
    return hit;
}
