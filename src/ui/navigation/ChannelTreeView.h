#pragma once

#include "core/ZorvikStore.h"

#include "ui/kit/ScrollColumn.h"
#include <QHash>

class ChannelRowItem;
class QVBoxLayout;
class SectionHeader;

// A server's channels: the uncategorised ones first, then each category's header and its channels,
// in the server's order. Rows are kept by channel id and headers by category id, so counts, the
// selection and voice rooms update rows in place.
class ChannelTreeView : public ScrollColumn
{
    Q_OBJECT
public:
    explicit ChannelTreeView(ZorvikStore& store, QWidget* parent = nullptr);

    // Follows the server's record: structure when it changed, otherwise only the unread counts.
    void showServer(const ZorvikServer& server);
    void syncActiveChannel();
    void syncVoiceRooms();

    const QString& serverId() const { return m_serverId; }
    ChannelRowItem* row(const QString& channelId) const { return m_rows.value(channelId); }
    SectionHeader* header(const QString& categoryId) const { return m_headers.value(categoryId); }
    // Everything in the tree, top to bottom.
    const QList<QWidget*>& entries() const { return m_order; }

private:
    void rebuildStructure(const ZorvikServer& server);
    void syncUnread(const ZorvikServer& server);

    ZorvikStore& m_store;
    QString m_serverId;
    QList<ZorvikChannel> m_channels;
    QList<ZorvikCategory> m_categories;
    std::optional<QMap<QString, qint64>> m_unreadByChannel;
    bool m_unreadShown = false;
    QHash<QString, ChannelRowItem*> m_rows;
    QHash<QString, SectionHeader*> m_headers;
    QList<QWidget*> m_order;
};
