#pragma once

#include "model/ZorvikMessage.h"
#include "ui/conversation/RowLayout.h"

#include <memory>

// One message of the stream: its value, its layout for the current row width (made on demand and cached,
// as laying out text is the expensive part) and the hit test on that layout. Rows are not widgets; the list
// paints them (RowPainter) and routes the mouse to them.
class MessageRowNativeView
{
public:
    MessageRowNativeView(ZorvikMessage msg, QString apiBase);

    const ZorvikMessage& msg() const { return m_msg; }
    // Unique for the whole run and renewed whenever what the row draws changes, so a cached picture of a
    // row never outlives what it shows.
    quint64 serial() const { return m_serial; }

    // The layout for that row width, made now unless it is cached.
    const RowLayout& layout(int width);
    bool hasLayout(int width) const { return m_layout && m_layout->width == width; }
    // Frees the text layouts of a row far from view; its height stays known.
    void dropLayout() { m_layout.reset(); }
    // A height for a row that was never laid out at this width, close enough for the scroll bar.
    int estimatedHeight(int width) const;
    // Lays out the part of a long text that lies in [top, bottom) of the row (row coordinates), moving
    // what follows it. Returns how far what was laid out before at `top` moved down.
    qreal revealText(int width, qreal top, qreal bottom);

    RowHit hitTest(int width, const QPointF& point);

    static QString timeText(qint64 createdAt);
    static bool isImage(const ZorvikAttachment& attachment);
    static bool showsRoleBadge(const ZorvikUser& author);
    // The address "Öffnen" opens: only web addresses, never a local file or another program's scheme.
    static std::optional<QUrl> openableUrl(const ZorvikAttachment& attachment, const QString& apiBase);

    static constexpr int avatarSize = 36;
    static constexpr int contentLeft = avatarSize + 11;
    static constexpr int pictureMaxWidth = 380;
    static constexpr int pictureMaxHeight = 260;

private:
    std::unique_ptr<RowLayout> makeLayout(int width) const;
    qreal layOutReply(RowLayout& l, qreal y) const;
    qreal layOutNameLine(RowLayout& l, qreal y) const;
    qreal layOutText(RowLayout& l, qreal y) const;
    qreal layOutAttachments(RowLayout& l, qreal y) const;
    qreal layOutPoll(RowLayout& l, qreal y) const;
    qreal layOutChips(RowLayout& l, qreal y) const;

    ZorvikMessage m_msg;
    QString m_apiBase;
    quint64 m_serial = 0;
    std::unique_ptr<RowLayout> m_layout;
    // The text's block heights found at one width, kept when the layout is dropped so it comes back the same.
    int m_textWidth = -1;
    QList<qreal> m_textHeights;
};
