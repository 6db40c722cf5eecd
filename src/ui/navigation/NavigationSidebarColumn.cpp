/*
 * Builds the second navigation column and keeps it in step with the store. One vertical layout
 * stacks a server header and channel tree alongside a home header and direct-message list, then a
 * voice connection area and the user panel. Store signals go either straight to a child view or to
 * the three sync methods, which decide what is visible. syncServer swaps the server pair and the
 * home pair together, and it uses the channel tree's hidden flag to tell which side is showing.
 * The constructor runs each sync once, after every connection is made, so the column starts out
 * matching the store.
 */
#include "ui/navigation/NavigationSidebarColumn.h"

#include "ui/kit/DividerLine.h"
#include "ui/navigation/ChannelTreeView.h"
#include "ui/navigation/DirectMessageListView.h"
#include "ui/navigation/HomeHeaderView.h"
#include "ui/navigation/ServerHeaderView.h"
#include "ui/navigation/UserPanelView.h"
#include "ui/navigation/VoiceConnectionView.h"

#include <QVBoxLayout>

NavigationSidebarColumn::NavigationSidebarColumn(ZorvikStore& store, QWidget* parent)
    : QWidget(parent), m_store(store), m_serverHeader(new ServerHeaderView(store, this)),
      m_channelTree(new ChannelTreeView(store, this)), m_homeHeader(new HomeHeaderView(this)),
      m_homeList(new DirectMessageListView(store, this)),
      m_listDivider(new DividerLine(Qt::Horizontal, this)),
      m_voiceDivider(new DividerLine(Qt::Horizontal, this)),
      m_voiceConnection(new VoiceConnectionView(store, this)), m_userPanel(new UserPanelView(store, this))
{
    setObjectName(QStringLiteral("navigationSidebar"));
    // The home list shows until a server is found active.
    m_serverHeader->hide();
    // showsServer reads this hidden flag. With no active server, the first syncServer therefore
    // returns early, and the home side is already the visible one.
    m_channelTree->hide();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_serverHeader);
    column->addWidget(m_homeHeader);
    column->addWidget(m_listDivider);
    column->addWidget(m_channelTree, 1);
    column->addWidget(m_homeList, 1);
    column->addWidget(m_voiceDivider);
    column->addWidget(m_voiceConnection);
    column->addWidget(new DividerLine(Qt::Horizontal, this)); // always drawn, with or without a user below it
    column->addWidget(m_userPanel);

    // A change to the server list re-reads the active server. While a voice channel is connected,
    // the voice view's place is synced again as well; the direct-message handler below follows the
    // same pattern.
    connect(&store, &ZorvikStore::serversChanged, this, [this] {
        syncServer();
        if (m_store.connectedVoiceChannelId())
            m_voiceConnection->syncPlace();
    });
    connect(&store, &ZorvikStore::activeServerIdChanged, this, &NavigationSidebarColumn::syncServer);
    // Both lists are updated, including the hidden one, so switching sides later shows the right
    // selection without another sync.
    connect(&store, &ZorvikStore::activeChannelIdChanged, this, [this] {
        m_channelTree->syncActiveChannel();
        m_homeList->syncSelection();
    });
    connect(&store, &ZorvikStore::mainAreaChanged, m_homeList, &DirectMessageListView::syncSelection);
    connect(&store, &ZorvikStore::voiceRoomsChanged, m_channelTree, &ChannelTreeView::syncVoiceRooms);
    connect(&store, &ZorvikStore::dmsChanged, this, [this] {
        m_homeList->syncDms();
        if (m_store.connectedVoiceChannelId())
            m_voiceConnection->syncPlace();
    });
    connect(&store, &ZorvikStore::connectionOnlineChanged, this,
            [this] { m_homeHeader->setOnline(m_store.connectionOnline()); });
    connect(&store, &ZorvikStore::connectedVoiceChannelIdChanged, this,
            &NavigationSidebarColumn::syncVoiceConnection);
    connect(&store, &ZorvikStore::meChanged, this, &NavigationSidebarColumn::syncUser);
    connect(&store, &ZorvikStore::isMutedChanged, m_userPanel, &UserPanelView::syncAudio);
    connect(&store, &ZorvikStore::isDeafenedChanged, m_userPanel, &UserPanelView::syncAudio);

    // These initial calls bring the column to the store's present state. From here on, only the
    // signals above update it.
    m_homeHeader->setOnline(store.connectionOnline());
    syncServer();
    syncVoiceConnection();
    syncUser();
}

bool NavigationSidebarColumn::showsServer() const
{
    return !m_channelTree->isHidden();
}

// Returns a pointer into the store's own list, so callers use it at once and do not keep it.
// Example: servers [a, b, c] with b active and the cached index 1 take the fast path. If a is
// removed, index 1 now holds c, the ids differ, and the scan finds b at 0 and caches 0.
const ZorvikServer* NavigationSidebarColumn::activeServer()
{
    const std::optional<QString>& id = m_store.activeServerId();
    if (!id)
        return nullptr;
    const QList<ZorvikServer>& servers = m_store.servers();
    // A realtime event rarely moves the active server; look where it was first.
    if (m_activeIndex >= 0 && m_activeIndex < servers.size() && servers[m_activeIndex].id == *id) {
        // The first match counts, so an earlier duplicate would win; ids are unique in practice.
        return &servers[m_activeIndex];
    }
    for (qsizetype i = 0; i < servers.size(); ++i) {
        if (servers[i].id == *id) {
            m_activeIndex = i;
            return &servers[i];
        }
    }
    // If the active id names no listed server, the result is the same as having no active server,
    // and the home side is shown.
    m_activeIndex = -1;
    return nullptr;
}

// While a server is active, its name and channel tree are refreshed on every call, even when
// visibility stays the same.
void NavigationSidebarColumn::syncServer()
{
    const ZorvikServer* server = activeServer();
    const bool showServer = server != nullptr;
    if (server) {
        m_serverHeader->setName(server->name);
        m_channelTree->showServer(*server);
    }
    // Visibility is flipped only when the wanted side differs from the shown one, so repeated
    // server updates cause no show/hide churn.
    if (showServer == showsServer())
        return;
    m_serverHeader->setVisible(showServer);
    m_channelTree->setVisible(showServer);
    m_homeHeader->setVisible(!showServer);
    m_homeList->setVisible(!showServer);
}

void NavigationSidebarColumn::syncVoiceConnection()
{
    const bool connected = m_store.connectedVoiceChannelId().has_value();
    // The place is synced before the view is shown, so it never appears with stale content.
    if (connected)
        m_voiceConnection->syncPlace();
    m_voiceDivider->setVisible(connected);
    m_voiceConnection->setVisible(connected);
}

void NavigationSidebarColumn::syncUser()
{
    const bool signedIn = m_store.me().has_value();
    // Likewise, the panel is filled before it becomes visible; when signed out it is only hidden.
    if (signedIn)
        m_userPanel->syncUser();
    m_userPanel->setVisible(signedIn);
}
