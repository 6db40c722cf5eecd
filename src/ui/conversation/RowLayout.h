#pragma once

#include "ui/conversation/RowText.h"

#include <QList>
#include <QRectF>
#include <QString>
#include <QTextLayout>
#include <QUrl>
#include <memory>
#include <optional>

// Where everything of one message row sits, for one row width: what the painter draws and what clicks,
// hovers and the text selection are tested against. Coordinates are relative to the row's top left.
struct RowLayout
{
    struct Attachment
    {
        QRectF box; // the picture frame, or the file row's plate
        bool image = false;
        QString url; // as stored
        QRectF glyph;
        QRectF name;
        QString nameText;  // elided to fit
        QRectF openButton; // empty when the file cannot be opened
        std::optional<QUrl> openUrl;
    };
    struct PollOption
    {
        QRectF rect;
        QRectF glyph;
        QRectF text;
        QRectF votes;
        QString textElided;
        QString votesText;
        qint64 index = 0;
        bool voted = false;
    };
    struct Chip
    {
        QRectF rect;
        QRectF emoji;
        QRectF count;
        QString emojiText;  // as stored: what a click toggles
        QString emojiShown; // elided to fit a chip
        QString countText;
        bool me = false;
    };

    int width = -1;
    int height = 0;
    qreal bottom = 0; // where the last section ends
    QRectF avatar;

    bool hasReply = false;
    QRectF replyGlyph;
    QRectF replyAuthor;
    QRectF replyContent;
    QString replyAuthorText;
    QString replyContentText;

    QRectF name;
    QString nameText;
    QRectF badge;
    QString badgeText;
    QRectF time;
    QString timeText;
    QRectF edited;
    QRectF pin;

    std::unique_ptr<RowText> text; // none when the content is empty
    QPointF textOrigin;
    QRectF textRect;

    QList<Attachment> attachments;

    QRectF pollCard;
    std::unique_ptr<QTextLayout> pollQuestion;
    QPointF pollQuestionOrigin;
    QList<PollOption> pollOptions;

    QList<Chip> chips;
};

// What a point of a row is over.
struct RowHit
{
    enum class Kind
    {
        none,
        text,
        image,
        openButton,
        pollOption,
        reaction
    };
    Kind kind = Kind::none;
    qsizetype index = -1;  // attachment, poll option or chip
    int textPosition = -1; // cursor position in the text, for Kind::text

    bool clickable() const
    {
        return kind == Kind::image || kind == Kind::openButton || kind == Kind::pollOption ||
               kind == Kind::reaction;
    }
    bool operator==(const RowHit& other) const { return kind == other.kind && index == other.index; }
};
