/*
 * Builds a scrolling column of channel rows and category headers for one server. showServer
 * compares the server's id and lists with those last shown. When the structure differs, rows and
 * headers are reused by id through KeyedWidgets, placed again in tree order, and selection and
 * voice rooms are resynced. Unread counts are resynced on every call unless the same map is still
 * shared. The public sync methods pull the selection and voice rooms from the store.
 */
#include "ui/navigation/ChannelTreeView.h"

#include "ui/kit/KeyedWidgets.h"
#include "ui/navigation/ChannelRowItem.h"
#include "ui/navigation/SectionHeader.h"

#include <QScrollBar>
#include <QVBoxLayout>

namespace {

constexpr int padding = 8;
constexpr int spacing = 4;

// An absent category id and an empty one both mean uncategorised.
bool hasNoCategory(const ZorvikChannel& ch)
{
    return !ch.category_id || ch.category_id->isEmpty();
}

} // namespace

ChannelTreeView::ChannelTreeView(ZorvikStore& store, QWidget* parent)
    : ScrollColumn(QMargins(padding, padding, padding, padding), spacing, parent), m_store(store)
{
    setObjectName(QStringLiteral("channelTree"));
    // The stretch keeps entries packed at the top; placeInOrder inserts before it.
    column()->addStretch(1);
}

void ChannelTreeView::showServer(const ZorvikServer& server)
{
    const bool otherServer = server.id != m_serverId;
    // isSharedWith is a cheap check for the very same list data; the element-by-element comparison
    // runs only when that fails.
    const bool sameStructure =
        !otherServer && (server.channels.isSharedWith(m_channels) || server.channels == m_channels) &&
        (server.categories.isSharedWith(m_categories) || server.categories == m_categories);
    if (!sameStructure) {
        rebuildStructure(server);
        syncActiveChannel();
        syncVoiceRooms();
        // Cleared so the syncUnread call below pushes counts to new rows even when the unread map
        // itself is unchanged.
        m_unreadShown = false;
    }
    // Only a switch of server scrolls back to the top; an update to the same server keeps the
    // scroll position.
    if (otherServer)
        verticalScrollBar()->setValue(0);
    syncUnread(server);
}

void ChannelTreeView::rebuildStructure(const ZorvikServer& server)
{
    m_serverId = server.id;
    m_channels = server.channels;
    m_categories = server.categories;

    // The tree: the channels without a category, then each category's header and its channels.
    const auto walk = [&server](const auto& onHeader, const auto& onChannel) {
        for (const ZorvikChannel& ch : server.channels) {
            if (hasNoCategory(ch))
                onChannel(ch);
        }
        for (const ZorvikCategory& category : server.categories) {
            onHeader(category);
            for (const ZorvikChannel& ch : server.channels) {
                if (!hasNoCategory(ch) && *ch.category_id == category.id)
                    onChannel(ch);
            }
        }
    };
    // The first walk only collects channels in tree order for reuse, so its header callback does
    // nothing.
    QList<ZorvikChannel> channels;
    walk([](const ZorvikCategory&) {}, [&channels](const ZorvikChannel& ch) { channels.append(ch); });
    // Rows are keyed by channel id. An id that already has a row updates it through setChannel,
    // and a new id gets a new row.
    KeyedWidgets::reuse(
        m_rows, channels, [](const ZorvikChannel& ch) { return ch.id; },
        [this](const ZorvikChannel& ch) { return new ChannelRowItem(m_store, ch, content()); },
        [](ChannelRowItem* row, const ZorvikChannel& ch) { row->setChannel(ch); });
    KeyedWidgets::reuse(
        m_headers, server.categories, [](const ZorvikCategory& category) { return category.id; },
        [this](const ZorvikCategory& category) {
            // Headers show the category name upper-cased, both when created and when updated.
            return new SectionHeader(category.name.toUpper(), content());
        },
        [](SectionHeader* header, const ZorvikCategory& category) {
            header->setText(category.name.toUpper());
        });

    // A channel or category listed twice is shown once, where it first appears.
    QList<QWidget*> order;
    QSet<QWidget*> placed;
    // The set gives each widget at most one slot, so the second visit of a duplicated channel is
    // dropped.
    const auto place = [&order, &placed](QWidget* entry) {
        if (!placed.contains(entry)) {
            placed.insert(entry);
            order.append(entry);
        }
    };
    walk([&](const ZorvikCategory& category) { place(m_headers.value(category.id)); },
         [&](const ZorvikChannel& ch) { place(m_rows.value(ch.id)); });
    // The layout is touched only when the order differs, so changes to content alone cause no
    // reordering.
    if (order != m_order) {
        // Before the closing stretch, in tree order.
        KeyedWidgets::placeInOrder(column(), 0, order);
        m_order = std::move(order);
    }
}

void ChannelTreeView::syncUnread(const ZorvikServer& server)
{
    const auto& unread = server.unread_by_channel;
    // Skips the update when counts were already shown and the new map is either absent like the
    // old one or shares its data.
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
