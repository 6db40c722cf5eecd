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
    // Unique per row value for the whole run, so a cached picture of a row never outlives it.
    quint64 serial() const { return m_serial; }

    // The layout for that row width, made now unless it is cached.
    const RowLayout& layout(int width);
    bool hasLayout(int width) const { return m_layout && m_layout->width == width; }
    // Frees the text layouts of a row far from view; its height stays known.
    void dropLayout() { m_layout.reset(); }
    // A height for a row that was never laid out at this width, close enough for the scroll bar.
    int estimatedHeight(int width) const;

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

    ZorvikMessage m_msg;
    QString m_apiBase;
    quint64 m_serial = 0;
    std::unique_ptr<RowLayout> m_layout;
};
