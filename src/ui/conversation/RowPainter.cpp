/*
 * Draws one message row from a RowLayout that has already fitted, placed and elided everything.
 * paint works through avatar, reply line, name line, text, attachments, poll and reaction chips in
 * that order, reading only rectangles and strings from the layout. Pictures come from the shared
 * RowImageCache, which returns none while a picture loads, so the avatar falls back to initials
 * and an image attachment shows only its border until pictureReady. The State passed in picks
 * which clickable area gets the hover wash and which text range is drawn as selected. Chip emoji
 * go through a small static picture cache that only the main thread may use.
 */
#include "ui/conversation/RowPainter.h"

#include "model/ZorvikColor.h"
#include "ui/conversation/RowFonts.h"
#include "ui/conversation/RowImageCache.h"
#include "ui/kit/Shapes.h"
#include "ui/kit/UserAvatarView.h"
#include "ui/style/WidgetTheme.h"
#include "ui/style/ZorvikIcons.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>

namespace {

// Hover feedback on a clickable area: a faint wash of the text colour over it.
QColor hoverWash(const ZorvikTheme& theme)
{
    // Light themes take a slightly weaker wash, 0.06 alpha against 0.07 on dark ones.
    return withAlpha(theme.textPrimary(), theme.isLight() ? 0.06 : 0.07);
}

void drawGlyph(QPainter& painter, const QRectF& box, const QFont& font, QStringView symbol,
               const QColor& color)
{
    painter.setFont(font);
    painter.setPen(color);
    // The symbol name goes through ZorvikIcons::glyph to get the text that is drawn, centred in
    // the box both ways.
    painter.drawText(box, Qt::AlignCenter, ZorvikIcons::glyph(symbol));
}

void drawLine(QPainter& painter, const QRectF& box, const QFont& font, const QString& text,
              const QColor& color, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
    painter.setFont(font);
    painter.setPen(color);
    // TextSingleLine keeps a line break in the text from starting a second line; the strings come
    // already elided by the layout.
    painter.drawText(box, int(align) | Qt::TextSingleLine, text);
}

// Colour emoji come as compressed bitmaps that the font engine unpacks on every draw; the chips' few
// emoji are drawn once per size and then copied.
const QPixmap& emojiPicture(const QString& emoji, const QFont& font, const QSize& size, qreal ratio)
{
    static QHash<QString, QPixmap> made; // main thread only
    // The key starts with size and ratio, so one emoji at two sizes or on two screens gets two
    // pictures; the space keeps the ratio apart from the emoji text, e.g. "20x18@2 " followed by
    // the emoji.
    const QString key = QStringLiteral("%1x%2@%3 ").arg(size.width()).arg(size.height()).arg(ratio) + emoji;
    auto found = made.find(key);
    if (found != made.end())
        return *found;
    // The picture is made in device pixels and tagged with the ratio, so drawing it at `size`
    // points fills it exactly: 20x18 at ratio 2 makes a 40x36 picture.
    QPixmap picture(size * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setFont(font);
    painter.drawText(QRectF(QPointF(0, 0), QSizeF(size)), Qt::AlignCenter | Qt::TextSingleLine, emoji);
    painter.end();
    // Past 256 pictures the whole hash is dropped at once; the reference returned stays valid only
    // until a later call may clear it.
    if (made.size() > 256)
        made.clear();
    return *made.insert(key, picture);
}

// The part of the painter's device that the painter's coordinates can reach: a tall row drawn straight
// into the list draws only the lines in view.
QRectF visibleArea(const QPainter& painter)
{
    const QPaintDevice* device = painter.device();
    // Inverting the world transform maps the device's rectangle into row coordinates: a row drawn
    // 500 points down a 400-high device sees y from -500 to -100, so RowText::draw skips every
    // block.
    QRectF area =
        painter.worldTransform().inverted().mapRect(QRectF(0, 0, device->width(), device->height()));
    // A clip narrows the area further; clipBoundingRect is already in the painter's logical
    // coordinates.
    if (painter.hasClipping())
        area &= painter.clipBoundingRect();
    return area;
}

} // namespace

RowPainter::RowPainter(const ZorvikTheme& theme, RowImageCache& images, qreal ratio)
    : m_theme(theme), m_images(images), m_ratio(ratio)
{}

void RowPainter::paint(QPainter& painter, const ZorvikMessage& msg, const RowLayout& l,
                       const State& state) const
{
    const RowFonts& f = RowFonts::get();
    paintAvatar(painter, msg.author, l.avatar);

    if (l.hasReply) {
        const QColor secondary = m_theme.textSecondary();
        drawGlyph(painter, l.replyGlyph, f.icon10, u"arrowshape.turn.up.left.fill", secondary);
        drawLine(painter, l.replyAuthor, f.replyAuthor, l.replyAuthorText, secondary);
        drawLine(painter, l.replyContent, f.replyContent, l.replyContentText, secondary);
    }

    paintNameLine(painter, msg, l);

    if (l.text) {
        QTextCharFormat selected;
        // Selected text keeps the primary text colour over the accent at 35%.
        selected.setBackground(withAlpha(m_theme.accent(), 0.35));
        selected.setForeground(m_theme.textPrimary());
        // Text without a format range is drawn in the painter's pen, so the pen must be set before
        // drawing.
        painter.setPen(m_theme.textPrimary());
        l.text->draw(painter, l.textOrigin, state.selection, selected, visibleArea(painter));
    }

    paintAttachments(painter, l, state);
    paintPoll(painter, l, state);
    paintChips(painter, l, state);
}

void RowPainter::paintAvatar(QPainter& painter, const ZorvikUser& author, const QRectF& box) const
{
    const QString url = author.avatar_url.value_or(QString());
    // The box size is rounded to whole points, and the cache scales to that size times m_ratio.
    if (const QPixmap* picture =
            m_images.picture(url, box.size().toSize(), RowImageCache::Mode::circle, m_ratio)) {
        painter.drawPixmap(box.topLeft(), *picture);
        return;
    }
    // While the picture loads, or when it cannot be had, the initials fill the same box.
    UserAvatarView::paintInitials(painter, box, author);
}

void RowPainter::paintNameLine(QPainter& painter, const ZorvikMessage& msg, const RowLayout& l) const
{
    const RowFonts& f = RowFonts::get();
    const std::optional<QString>& roleColor = msg.author.role_color;
    // An absent or empty role colour falls back to the primary text colour.
    const QColor nameColor =
        roleColor && !roleColor->isEmpty() ? ZorvikColor::fromCssHex(*roleColor) : m_theme.textPrimary();
    drawLine(painter, l.name, f.name, l.nameText, nameColor);
    // The layout leaves the badge rectangle empty when there is no badge.
    if (!l.badge.isEmpty()) {
        Shapes::fillContinuousRoundedRect(painter, l.badge, 4, withAlpha(m_theme.accent(), 0.2));
        drawLine(painter, l.badge, f.badge, l.badgeText, m_theme.accent(), Qt::AlignCenter);
    }
    drawLine(painter, l.time, f.time, l.timeText, m_theme.textSecondary());
    if (!l.edited.isEmpty())
        drawLine(painter, l.edited, f.edited, QStringLiteral("(bearbeitet)"), m_theme.textSecondary());
    if (!l.pin.isEmpty())
        drawGlyph(painter, l.pin, f.icon10, u"pin.fill", m_theme.accent());
}

void RowPainter::paintAttachments(QPainter& painter, const RowLayout& l, const State& state) const
{
    const RowFonts& f = RowFonts::get();
    for (qsizetype i = 0; i < l.attachments.size(); ++i) {
        const RowLayout::Attachment& a = l.attachments[i];
        if (a.image) {
            QRectF frame = a.box;
            const QPixmap* picture =
                m_images.picture(a.url, a.box.size().toSize(), RowImageCache::Mode::fit, m_ratio);
            if (picture) {
                const QSizeF size = picture->deviceIndependentSize();
                // A fitted picture may be narrower or shorter than the box; it is centred, and the
                // frame shrinks to it so the hover wash and the border hug the picture. With no
                // picture yet the frame stays the whole box.
                frame = QRectF(a.box.center() - QPointF(size.width() / 2, size.height() / 2), size);
                painter.drawPixmap(frame.topLeft(), *picture);
                if (state.hover.kind == RowHit::Kind::image && state.hover.index == i)
                    painter.fillPath(Shapes::continuousRoundedRect(frame, 9), hoverWash(m_theme));
            }
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(m_theme.border(), 1));
            // The half-point inset puts the 1-point line inside the frame rather than straddling
            // its edge.
            painter.drawPath(Shapes::continuousRoundedRect(frame.adjusted(0.5, 0.5, -0.5, -0.5), 9));
            continue;
        }
        Shapes::fillContinuousRoundedRect(painter, a.box, 8, m_theme.bgElevated());
        drawGlyph(painter, a.glyph, f.iconFile, u"doc.fill", m_theme.accent());
        drawLine(painter, a.name, f.fileName, a.nameText, m_theme.textPrimary());
        // An empty open button means the file cannot be opened, so none is drawn.
        if (!a.openButton.isEmpty()) {
            const bool hovered = state.hover.kind == RowHit::Kind::openButton && state.hover.index == i;
            const QPainterPath shape =
                Shapes::continuousRoundedRect(a.openButton.adjusted(0.5, 0.5, -0.5, -0.5), 5);
            // Hovering raises the button's fill from 0.06 to 0.14 alpha.
            painter.fillPath(shape, hovered ? withAlpha(m_theme.textPrimary(), 0.14)
                                            : withAlpha(m_theme.textPrimary(), 0.06));
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(withAlpha(m_theme.textPrimary(), 0.22), 1));
            painter.drawPath(shape);
            drawLine(painter, a.openButton, f.openButton, QStringLiteral("Öffnen"), m_theme.textPrimary(),
                     Qt::AlignCenter);
        }
    }
}

void RowPainter::paintPoll(QPainter& painter, const RowLayout& l, const State& state) const
{
    // An empty card means the message has no poll; pollQuestion is only read after this check.
    if (l.pollCard.isEmpty())
        return;
    const RowFonts& f = RowFonts::get();
    Shapes::fillContinuousRoundedRect(painter, l.pollCard, 10, m_theme.bgElevated());
    painter.setPen(m_theme.textPrimary());
    l.pollQuestion->draw(&painter, l.pollQuestionOrigin);
    for (qsizetype i = 0; i < l.pollOptions.size(); ++i) {
        const RowLayout::PollOption& o = l.pollOptions[i];
        Shapes::fillContinuousRoundedRect(painter, o.rect, 7,
                                          o.voted ? withAlpha(m_theme.accent(), 0.16) : m_theme.bgStage());
        // The hover wash goes over the option's own fill, so a voted option stays tinted while
        // hovered.
        if (state.hover.kind == RowHit::Kind::pollOption && state.hover.index == i)
            Shapes::fillContinuousRoundedRect(painter, o.rect, 7, hoverWash(m_theme));
        drawGlyph(painter, o.glyph, f.iconPoll, o.voted ? u"checkmark.circle.fill" : u"circle",
                  o.voted ? m_theme.accent() : m_theme.textSecondary());
        drawLine(painter, o.text, f.pollOption, o.textElided, m_theme.textPrimary());
        drawLine(painter, o.votes, f.pollVotes, o.votesText, m_theme.textSecondary());
    }
}

void RowPainter::paintChips(QPainter& painter, const RowLayout& l, const State& state) const
{
    const RowFonts& f = RowFonts::get();
    for (qsizetype i = 0; i < l.chips.size(); ++i) {
        const RowLayout::Chip& c = l.chips[i];
        Shapes::fillContinuousRoundedRect(painter, c.rect, 6,
                                          c.me ? withAlpha(m_theme.accent(), 0.18) : m_theme.bgElevated());
        if (state.hover.kind == RowHit::Kind::reaction && state.hover.index == i)
            Shapes::fillContinuousRoundedRect(painter, c.rect, 6, hoverWash(m_theme));
        const QColor color = c.me ? m_theme.accent() : m_theme.textSecondary();
        // The emoji picture is two points wider than its box and drawn one point to the left, so a
        // glyph that spills a point past either side is not cut off: a 16x18 box gives an 18x18
        // picture.
        const QSize emojiSize = c.emoji.size().toSize() + QSize(2, 0);
        painter.drawPixmap(QPointF(c.emoji.left() - 1, c.emoji.top()),
                           emojiPicture(c.emojiShown, f.chipEmoji, emojiSize, m_ratio));
        // The count takes the accent when the chip is the user's own reaction, matching its tinted
        // fill.
        drawLine(painter, c.count, f.chipCount, c.countText, color, Qt::AlignCenter);
    }
}
