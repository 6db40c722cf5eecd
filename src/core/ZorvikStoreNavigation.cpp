/*
 * Moves the view between the friends home, server discovery, servers, channels and direct
 * messages, and runs the actions that change which servers the user is in. Selections set the
 * active server and channel, the main area and the right sidebar, and then start the loads the new
 * view needs without waiting for them. Server records are changed through editServers, at an index
 * that indexById finds before the edit. Creating or joining a server ends by selecting it, and
 * leaving one ends at the friends home.
 */
#include "ZorvikStore.h"

#include "StoreRequests.h"
#include "ZorvikResponses.h"

#include <QJsonDocument>

namespace {

// "/api/servers/<id>/<route>", the id as one segment.
QString serverRoute(const QString& serverId, QLatin1StringView route)
{
    return QStringLiteral("/api/servers/") + ZorvikStore::pathSegment(serverId) + QLatin1Char('/') + route;
}

// Lists are searched from the front; the first match counts.
template <typename Record> qsizetype indexById(const QList<Record>& list, const QString& id)
{
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list[i].id == id)
            return i;
    }
    // -1 means no record has the id; every caller here treats it as absent and skips the edit or
    // appends instead.
    return -1;
}

} // namespace

// Home shows the friends list with no server, no channel and no sidebar.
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
    // The previous discover list is not cleared; the load replaces it once its answer arrives.
    loadDiscoverServers();
}

// The selections work on their own copy: the record passed may live in a list they change.
void ZorvikStore::selectServer(const ZorvikServer& selected)
{
    const ZorvikServer server = selected;
    setActiveServerId(server.id);
    // A selected server always opens with the member sidebar, whose list is loaded for the new id.
    setRightMode(RightSidebarMode::members);
    loadServerMembers(server.id);

    // The first text channel in server order is opened; failing that, the first voice channel is
    // shown as a stage without joining its room, and a server with neither gets an empty chat.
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
    // Views may have set the open id already (an accepted call), so the list itself is asked too.
    const bool different = m_activeChannelId != channelId ||
                           (!m_messages.isEmpty() && m_messages.constFirst().channel_id != channelId);
    setActiveChannelId(channelId);
    if (different) {
        setMessages({});
        // hasMoreMessages is reset with the list, so the empty view offers no older pages before
        // the first page answers.
        setHasMoreMessages(false);
    }
}

void ZorvikStore::selectChannel(const ZorvikChannel& selected)
{
    const ZorvikChannel channel = selected;
    // A voice channel opens the stage and joins the room only if the user is not in it already, so
    // selecting it again does not rejoin; chat state stays as it was.
    if (channel.type == QLatin1String("voice")) {
        setActiveChannelId(channel.id);
        setMainArea(MainArea::voiceStage);
        if (m_connectedVoiceChannelId != channel.id)
            joinVoiceRoom(channel.id);
        return;
    }

    openConversation(channel.id);
    setMainArea(MainArea::chat);
    // Reply and edit targets belong to the previous conversation and are dropped.
    setReplyTarget(std::nullopt);
    setEditingTarget(std::nullopt);

    if (channel.server_id) {
        // The index is found once for both edits; the edits only change maps and never reorder the
        // list, so it stays valid for the second.
        const qsizetype index = indexById(m_servers, *channel.server_id);
        if (index >= 0) {
            // Two assignments, as for two separate counters; an absent map stays absent.
            editServers([&](QList<ZorvikServer>& servers) {
                if (auto& unread = servers[index].unread_by_channel)
                    unread->insert(channel.id, 0);
            });
            editServers([&](QList<ZorvikServer>& servers) {
                if (auto& mentions = servers[index].mentions_by_channel)
                    mentions->insert(channel.id, 0);
            });
        }
    }
    // Server channel ids are looked up in the DM list too; an id that matches no DM changes
    // nothing.
    zeroDmUnread(channel.id);
    // The first page is requested without waiting; loadMessages drops it if the user has moved on
    // by then.
    loadMessages(channel.id, false);
}

void ZorvikStore::selectDm(const ZorvikDm& selected)
{
    const ZorvikDm dm = selected;
    setActiveServerId(std::nullopt);
    // A DM has no server, so the active server is cleared and the DM id serves as the channel id.
    openConversation(dm.id);
    setMainArea(MainArea::chat);
    setRightMode(RightSidebarMode::none);
    zeroDmUnread(dm.id);
    loadMessages(dm.id, false);
}

void ZorvikStore::zeroDmUnread(const QString& id)
{
    const qsizetype index = indexById(m_dms, id);
    if (index >= 0)
        editDms([index](QList<ZorvikDm>& dms) { dms[index].unread_count = 0; });
}

QCoro::Task<> ZorvikStore::loadDiscoverServers()
{
    // A failed load keeps the previous list.
    if (auto response = co_await loadRecord<DiscoverResp>(QStringLiteral("/api/servers/discover")))
        setDiscoverServers(std::move(response->servers));
}

QCoro::Task<> ZorvikStore::loadServerMembers(QString serverId)
{
    // A failed load keeps the previous member list.
    if (auto response = co_await loadRecord<MembersResp>(serverRoute(serverId, QLatin1StringView("details"))))
        setServerMembers(std::move(response->members));
}

QCoro::Task<> ZorvikStore::createServer(QString name, QString templateName, bool isPublic)
{
    const QJsonObject body{{QStringLiteral("name"), name},
                           {QStringLiteral("template"), templateName},
                           {QStringLiteral("is_public"), isPublic}};
    const auto response =
        co_await performAction<ServerResp>(QStringLiteral("POST"), QStringLiteral("/api/servers"), body);
    if (!response)
        co_return;
    // The new server is appended to the rail and opened at once.
    editServers([&](QList<ZorvikServer>& servers) { servers.append(response->server); });
    selectServer(response->server);
}

QCoro::Task<> ZorvikStore::createInviteForActiveServer()
{
    if (!m_activeServerId)
        co_return;
    const QString serverId = *m_activeServerId;

    QPointer<ZorvikStore> self(this);
    const auto answer = co_await requestRaw(
        QStringLiteral("POST"), serverRoute(serverId, QLatin1StringView("invites")), QJsonObject{});
    if (!self || !answer)
        co_return;
    // The code is read from invite.code in the body; a body that is not JSON or lacks the field
    // gives a non-string value and counts as a failure.
    const QJsonValue code = QJsonDocument::fromJson(answer->body)
                                .object()
                                .value(QStringLiteral("invite"))
                                .toObject()
                                .value(QStringLiteral("code"));
    if (!isAcceptedStatus(answer->status) || !code.isString()) {
        showToast(extractApiError(answer->body));
        co_return;
    }
    // The link is the API base followed by /invite/ and the code; it is copied only when a
    // clipboard service was provided, while the toast appears either way.
    const QString link = m_endpoints.apiBase + QStringLiteral("/invite/") + code.toString();
    if (m_services.copyToClipboard)
        m_services.copyToClipboard(link);
    showToast(QStringLiteral("Einladungslink kopiert: ") + code.toString());
}

QCoro::Task<> ZorvikStore::createChannel(QString name, QString type)
{
    if (!m_activeServerId)
        co_return;
    const QString serverId = *m_activeServerId;

    const QJsonObject body{{QStringLiteral("name"), name}, {QStringLiteral("type"), type}};
    const auto response = co_await performAction<ChannelCreatedResp>(
        QStringLiteral("POST"), serverRoute(serverId, QLatin1StringView("channels")), body);
    if (!response)
        co_return;
    // A server left while the request ran is not brought back.
    const qsizetype index = indexById(m_servers, serverId);
    // The server record from the answer replaces the local one whole, which brings in the new
    // channel; that channel is then opened if the answer names one.
    if (index >= 0)
        editServers([&](QList<ZorvikServer>& servers) { servers[index] = response->server; });
    if (response->channel)
        selectChannel(*response->channel);
}

QCoro::Task<> ZorvikStore::leaveActiveServer()
{
    if (!m_activeServerId)
        co_return;
    const QString serverId = *m_activeServerId;

    const QJsonObject body;
    // A failed leave changes nothing locally.
    if (!co_await performAction<NoAnswerRecord>(QStringLiteral("POST"),
                                                serverRoute(serverId, QLatin1StringView("leave")), body))
        co_return;
    // The voice room stays joined; leaving it is the user's own step.
    editServers([&](QList<ZorvikServer>& servers) {
        // Every record with the id is removed; the view then goes home, since the active server is
        // no longer listed.
        servers.removeIf([&](const ZorvikServer& server) { return server.id == serverId; });
    });
    selectHomeFriends();
}

QCoro::Task<> ZorvikStore::joinPublicServer(QString serverId)
{
    const QJsonObject body;
    const auto response = co_await performAction<ServerResp>(
        QStringLiteral("POST"), serverRoute(serverId, QLatin1StringView("join-public")), body);
    if (!response)
        co_return;
    // Joining a server that is already listed updates it in place instead of adding a second
    // entry.
    putJoinedServer(response->server);
    selectServer(response->server);
}

void ZorvikStore::putJoinedServer(const ZorvikServer& server)
{
    // A server the user is in already keeps its place in the rail.
    const qsizetype index = indexById(m_servers, server.id);
    editServers([&](QList<ZorvikServer>& servers) {
        if (index >= 0)
            servers[index] = server;
        else
            servers.append(server);
    });
}
