#pragma once

#include "model/ZorvikServer.h"
#include "ui/kit/PlainButton.h"

class RemoteImageLoader;

// One server in the rail: the selection mark, the icon (colour, initials, picture) and the unread
// badge. It keeps only what it shows, and repaints only when that changes.
class ServerRailButton : public PlainButton
{
    Q_OBJECT
public:
    explicit ServerRailButton(const ZorvikServer& server, QWidget* parent = nullptr);

    const QString& serverId() const { return m_id; }
    // Takes the server's newer record; returns whether anything shown changed.
    bool setServer(const ZorvikServer& server);
    void setActive(bool active);
    bool isActive() const { return m_active; }

    // What is shown, for the layout and for tests.
    qint64 totalUnread() const { return m_totalUnread; }
    qint64 totalMentions() const { return m_totalMentions; }
    QString badgeText() const; // empty while there is no badge
    QColor badgeColor() const;
    qreal markHeight() const;
    QColor markColor() const;
    QColor iconColor() const;
    QRectF iconRect() const;
    QRectF badgeRect() const;
    bool hasPicture() const;

    // How far the badge reaches above the icon; the button keeps that much room on top.
    static constexpr int badgeOverhang = 3;

    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool sameCounts(const ZorvikServer& server) const;

    QString m_id;
    QString m_name;
    QString m_initials;
    std::optional<QString> m_bannerColor;
    // Kept shared with the store's record: an untouched server is recognised without adding up.
    std::optional<QMap<QString, qint64>> m_unreadByChannel;
    std::optional<QMap<QString, qint64>> m_mentionsByChannel;
    qint64 m_totalUnread = 0;
    qint64 m_totalMentions = 0;
    bool m_active = false;
    RemoteImageLoader* m_picture;
};
