#include "ui/navigation/ChannelTreeView.h"

#include "ui/navigation/ChannelRowItem.h"
#include "ui/navigation/SectionHeader.h"

#include <QScrollBar>
#include <QVBoxLayout>

namespace {

constexpr int padding = 8;
constexpr int spacing = 4;

bool hasNoCategory(const ZorvikChannel& ch)
{
    return !ch.category_id || ch.category_id->isEmpty();
}

} // namespace

ChannelTreeView::ChannelTreeView(ZorvikStore& store, QWidget* parent)
    : ScrollColumn(QMargins(padding, padding, padding, padding), spacing, parent), m_store(store)
{
    setObjectName(QStringLiteral("channelTree"));
    column()->addStretch(1);
}

void ChannelTreeView::showServer(const ZorvikServer& server)
{
    const bool otherServer = server.id != m_serverId;
    const bool sameStructure =
        !otherServer && (server.channels.isSharedWith(m_channels) || server.channels == m_channels) &&
        (server.categories.isSharedWith(m_categories) || server.categories == m_categories);
    if (!sameStructure) {
        rebuildStructure(server);
        syncActiveChannel();
        syncVoiceRooms();
        m_unreadShown = false;
    }
    if (otherServer)
        verticalScrollBar()->setValue(0);
    syncUnread(server);
}

void ChannelTreeView::rebuildStructure(const ZorvikServer& server)
{
    m_serverId = server.id;
    m_channels = server.channels;
    m_categories = server.categories;

    QHash<QString, ChannelRowItem*> rows;
    QHash<QString, SectionHeader*> headers;
    QList<QWidget*> order;
    const auto addRow = [&](const ZorvikChannel& ch) {
        if (rows.contains(ch.id))
            return; // a channel listed twice is shown once
        ChannelRowItem* row = m_rows.take(ch.id);
        if (row)
            row->setChannel(ch);
        else
            row = new ChannelRowItem(m_store, ch, content());
        rows.insert(ch.id, row);
        order.append(row);
    };

    for (const ZorvikChannel& ch : server.channels) {
        if (hasNoCategory(ch))
            addRow(ch);
    }
    for (const ZorvikCategory& category : server.categories) {
        if (headers.contains(category.id))
            continue;
        const QString title = category.name.toUpper();
        SectionHeader* header = m_headers.take(category.id);
        if (header)
            header->setText(title);
        else
            header = new SectionHeader(title, content());
        headers.insert(category.id, header);
        order.append(header);
        for (const ZorvikChannel& ch : server.channels) {
            if (!hasNoCategory(ch) && *ch.category_id == category.id)
                addRow(ch);
        }
    }

    if (order != m_order) {
        for (QWidget* entry : std::as_const(m_order))
            column()->removeWidget(entry);
        m_order = std::move(order);
        // Before the closing stretch, in tree order.
        for (qsizetype i = 0; i < m_order.size(); ++i) {
            column()->insertWidget(int(i), m_order[i]);
            m_order[i]->show();
        }
    }
    // Whatever was not taken over is no longer in the tree.
    for (QWidget* gone : std::as_const(m_rows)) {
        gone->hide();
        gone->deleteLater(); // it may be the one whose click got us here
    }
    for (QWidget* gone : std::as_const(m_headers)) {
        gone->hide();
        gone->deleteLater(); // it may be the one whose click got us here
    }
    m_rows = std::move(rows);
    m_headers = std::move(headers);
}

void ChannelTreeView::syncUnread(const ZorvikServer& server)
{
    const auto& unread = server.unread_by_channel;
    if (m_unreadShown && unread.has_value() == m_unreadByChannel.has_value() &&
        (!unread || unread->isSharedWith(*m_unreadByChannel)))
        return;
    m_unreadByChannel = unread;
    m_unreadShown = true;
    for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it)
        it.value()->setUnread(unread ? unread->value(it.key(), 0) : 0);
}

void ChannelTreeView::syncActiveChannel()
{
    const std::optional<QString>& active = m_store.activeChannelId();
    for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it)
        it.value()->setActive(active && *active == it.key());
}

void ChannelTreeView::syncVoiceRooms()
{
    const VoiceRoomMap& rooms = m_store.voiceRooms();
    for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it)
        it.value()->setParticipants(rooms.value(it.key()));
}
