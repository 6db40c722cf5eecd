#include "ZorvikStore.h"

#include "ZorvikResponses.h"

void ZorvikStore::selectHomeFriends()
{
    setActiveServerId(std::nullopt);
    setActiveChannelId(std::nullopt);
    setMainArea(MainArea::friends);
    setRightMode(RightSidebarMode::none);
}

void ZorvikStore::selectDiscover()
{
    setActiveServerId(std::nullopt);
    setActiveChannelId(std::nullopt);
    setMainArea(MainArea::discover);
    setRightMode(RightSidebarMode::none);
    loadDiscoverServers();
}

void ZorvikStore::selectServer(const ZorvikServer& server)
{
    setActiveServerId(server.id);
    setRightMode(RightSidebarMode::members);
    loadServerMembers(server.id);

    for (const ZorvikChannel& channel : server.channels) {
        if (channel.type == QLatin1String("text")) {
            selectChannel(channel);
            return;
        }
    }
    for (const ZorvikChannel& channel : server.channels) {
        if (channel.type == QLatin1String("voice")) {
            setActiveChannelId(channel.id);
            setMainArea(MainArea::voiceStage);
            return;
        }
    }
    setActiveChannelId(std::nullopt);
    setMessages({});
    setMainArea(MainArea::chat);
}

void ZorvikStore::openConversation(const QString& channelId)
{
    // The previous conversation's messages must not stand under the new header while its page loads.
    const bool different = m_activeChannelId != channelId;
    setActiveChannelId(channelId);
    if (different) {
        setMessages({});
        setHasMoreMessages(false);
    }
}

void ZorvikStore::selectChannel(const ZorvikChannel& channel)
{
    if (channel.type == QLatin1String("voice")) {
        setActiveChannelId(channel.id);
        setMainArea(MainArea::voiceStage);
        if (m_connectedVoiceChannelId != channel.id)
            joinVoiceRoom(channel.id);
        return;
    }

    openConversation(channel.id);
    setMainArea(MainArea::chat);
    setReplyTarget(std::nullopt);
    setEditingTarget(std::nullopt);

    if (channel.server_id) {
        const auto zeroEntry = [&](std::optional<QMap<QString, qint64>> ZorvikServer::*map) {
            for (ZorvikServer& server : m_servers) {
                if (server.id == *channel.server_id) {
                    if (server.*map)
                        (server.*map)->insert(channel.id, 0);
                    return true;
                }
            }
            return false;
        };
        if (zeroEntry(&ZorvikServer::unread_by_channel)) {
            Q_EMIT serversChanged();
            Q_EMIT changed();
            zeroEntry(&ZorvikServer::mentions_by_channel);
            Q_EMIT serversChanged();
            Q_EMIT changed();
        }
    }
    zeroDmUnread(channel.id);
    loadMessages(channel.id, false);
}

void ZorvikStore::selectDm(const ZorvikDm& dm)
{
    setActiveServerId(std::nullopt);
    openConversation(dm.id);
    setMainArea(MainArea::chat);
    setRightMode(RightSidebarMode::none);
    zeroDmUnread(dm.id);
    loadMessages(dm.id, false);
}

void ZorvikStore::zeroDmUnread(const QString& id)
{
    for (qsizetype i = 0; i < m_dms.size(); ++i) {
        if (m_dms[i].id == id) {
            editDms([i](QList<ZorvikDm>& dms) { dms[i].unread_count = 0; });
            return;
        }
    }
}

QCoro::Task<> ZorvikStore::loadDiscoverServers()
{
    QPointer<ZorvikStore> self(this);
    const auto answer = co_await requestRaw(QStringLiteral("GET"), QStringLiteral("/api/servers/discover"));
    if (!self || !answer || answer->status != 200)
        co_return;
    if (auto response = DiscoverResp::decode(answer->body))
        setDiscoverServers(std::move(response->servers));
}

QCoro::Task<> ZorvikStore::loadServerMembers(QString serverId)
{
    QPointer<ZorvikStore> self(this);
    const auto answer = co_await requestRaw(
        QStringLiteral("GET"), QStringLiteral("/api/servers/") + pathSegment(serverId) + QStringLiteral("/details"));
    if (!self || !answer || answer->status != 200)
        co_return;
    if (auto response = MembersResp::decode(answer->body))
        setServerMembers(std::move(response->members));
}
