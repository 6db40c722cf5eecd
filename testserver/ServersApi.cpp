/*
 * Answers seven server routes for a signed-in user: discovery, creation from a template, details,
 * summary, adding a channel, leaving and joining. answer matches the route before checking the
 * session, then dispatches on the server id taken from the path. memberServer gives unknown
 * servers and servers without the user the same 404. New servers are built from static templates,
 * with category ids derived from the server id and channel type so that template channels fall
 * into their categories. Adding a channel is the one change announced over the realtime hub, and
 * only members receive that event.
 */
#include "ServersApi.h"

#include "RealtimeHub.h"
#include "RequestRoute.h"
#include "WorkspaceView.h"

#include <QJsonArray>

namespace {

const QString kId = QStringLiteral("id");
const QString kName = QStringLiteral("name");
const QString kType = QStringLiteral("type");
const QString kOwnerId = QStringLiteral("owner_id");

// One channel a template creates: its type ("text" or "voice"), its name and whether a text
// channel is read-only.
struct ChannelSeed
{
    const char* type;
    const char* name;
    bool readOnly;
};

struct ServerTemplate
{
    const char* name;
    QList<ChannelSeed> channels;
};

// What the create sheet offers; every template starts with at least one text and one voice channel.
const QList<ServerTemplate>& templates()
{
    // Built on first use and shared by every create call afterwards.
    static const QList<ServerTemplate> all = {
        {"blank", {{"text", "allgemein", false}, {"voice", "Allgemein", false}}},
        {"gaming",
         {{"text", "allgemein", false},
          {"text", "clips-und-highlights", false},
          {"text", "mitspieler-gesucht", false},
          {"voice", "Zocken", false},
          {"voice", "Lobby", false}}},
        {"community",
         {{"text", "willkommen", true},
          {"text", "allgemein", false},
          {"text", "vorstellungsrunde", false},
          {"voice", "Treffpunkt", false}}},
        {"study",
         {{"text", "allgemein", false},
          {"text", "aufgaben", false},
          {"text", "material", false},
          {"voice", "Lernraum", false}}},
    };
    return all;
}

// Ids take the form "cat_<server>_<type>", so "srv_x" with "text" gives "cat_srv_x_text", the same
// id create gives its text category.
QString categoryId(const QString& serverId, const QString& type)
{
    return QStringLiteral("cat_%1_%2").arg(serverId, type);
}

// The channel id is random, and position is the caller's index; voice channels get bitrate and
// user limit, while text channels get read_only, whose value is ignored for voice.
QJsonObject channelRecord(const QString& serverId, const QString& type, const QString& name, bool readOnly,
                          qsizetype position)
{
    QJsonObject channel{{kId, QStringLiteral("ch_") + SessionBook::randomToken(9)},
                        {QStringLiteral("server_id"), serverId},
                        {QStringLiteral("category_id"), categoryId(serverId, type)},
                        {kType, type},
                        {kName, name},
                        {QStringLiteral("position"), position}};
    if (type == QStringLiteral("voice")) {
        channel.insert(QStringLiteral("bitrate_kbps"), 64);
        channel.insert(QStringLiteral("user_limit"), 0);
    } else {
        channel.insert(QStringLiteral("read_only"), readOnly);
    }
    return channel;
}

ScriptedAnswer serverNotFound()
{
    return ScriptedAnswer::error(404, QStringLiteral("Server nicht gefunden."));
}

} // namespace

ServersApi::ServersApi(DemoWorkspace& workspace, const SessionBook& sessions, RealtimeHub& hub)
    : m_workspace(workspace), m_sessions(sessions), m_hub(hub)
{}

// Unrelated requests return no answer, so they never receive a 401 from this API.
std::optional<ScriptedAnswer> ServersApi::answer(const RecordedRequest& request)
{
    const RequestRoute route(request);
    const bool discovers = route.is("GET", "api/servers/discover");
    const bool creates = route.is("POST", "api/servers");
    const bool detailed = route.is("GET", "api/servers/*/details");
    const bool summarised = route.is("GET", "api/servers/*/summary");
    const bool addsChannel = route.is("POST", "api/servers/*/channels");
    const bool leaves = route.is("POST", "api/servers/*/leave");
    const bool joins = route.is("POST", "api/servers/*/join-public");
    if (!discovers && !creates && !detailed && !summarised && !addsChannel && !leaves && !joins)
        return std::nullopt;

    // A missing or unknown token gets 401 before any server is looked up.
    const std::optional<SessionBook::Session> session = m_sessions.find(request.bearerToken());
    if (!session)
        return ScriptedAnswer::notSignedIn();
    const QString& userId = session->userId;
    if (discovers)
        return discover(userId);
    if (creates)
        return create(userId, request.jsonBody());
    // Only the five routes with a server segment reach this line, and that segment is always index
    // 2.
    const QString serverId = route.at(2);
    if (detailed)
        return details(userId, serverId);
    if (summarised)
        return summary(userId, serverId);
    if (addsChannel)
        return createChannel(userId, serverId, request.jsonBody());
    if (leaves)
        return leave(userId, serverId);
    // Every other route returned above, so join-public is the only one left.
    return joinPublic(userId, serverId);
}

// Lists public servers whether or not the user belongs to them; optional keys are copied only when
// present, and each entry also gets member_count and is_member.
ScriptedAnswer ServersApi::discover(const QString& userId) const
{
    QJsonArray entries;
    for (const DemoWorkspace::Server& server : m_workspace.servers()) {
        if (!server.info.value(QStringLiteral("is_public")).toBool())
            continue;
        QJsonObject entry;
        for (const QString& key : {kId, kName, QStringLiteral("description"), QStringLiteral("icon_url"),
                                   QStringLiteral("banner_color")}) {
            if (server.info.contains(key))
                entry.insert(key, server.info.value(key));
        }
        entry.insert(QStringLiteral("member_count"), server.members.size());
        entry.insert(QStringLiteral("is_member"), server.member(userId) != nullptr);
        entries.append(entry);
    }
    return ScriptedAnswer::json(200, QJsonObject{{QStringLiteral("servers"), entries}});
}

// Each member record is the view's user record, plus a nickname when set and a role name and color
// when a role id matches.
ScriptedAnswer ServersApi::details(const QString& userId, const QString& serverId) const
{
    const DemoWorkspace::Server* server = memberServer(userId, serverId);
    if (!server)
        return serverNotFound();
    const WorkspaceView view(m_workspace, userId);
    QJsonArray members;
    for (const DemoWorkspace::Member& member : server->members) {
        QJsonObject record = view.user(member.userId);
        if (!member.nickname.isEmpty())
            record.insert(QStringLiteral("nickname"), member.nickname);
        // The loop does not stop at the first match, so if two roles share an id, the last one's
        // fields remain.
        for (const QJsonValue role : server->roles) {
            if (role.toObject().value(kId).toString() == member.roleId) {
                record.insert(QStringLiteral("role_name"), role.toObject().value(kName));
                record.insert(QStringLiteral("role_color"), role.toObject().value(QStringLiteral("color")));
            }
        }
        members.append(record);
    }
    return ScriptedAnswer::json(200, QJsonObject{{QStringLiteral("server"), view.server(*server)},
                                                 {QStringLiteral("members"), members}});
}

ScriptedAnswer ServersApi::summary(const QString& userId, const QString& serverId) const
{
    const DemoWorkspace::Server* server = memberServer(userId, serverId);
    if (!server)
        return serverNotFound();
    return ScriptedAnswer::json(
        200, QJsonObject{{QStringLiteral("server"), WorkspaceView(m_workspace, userId).server(*server)}});
}

// Checks run in order: a blank name after trimming, then a template name that matches none of the
// four, for example a missing "template" key read as "", and each gives 400.
ScriptedAnswer ServersApi::create(const QString& userId, const QJsonObject& body)
{
    const QString name = body.value(kName).toString().trimmed();
    if (name.isEmpty())
        return ScriptedAnswer::error(400, QStringLiteral("Bitte einen Servernamen eingeben."));
    const QString templateName = body.value(QStringLiteral("template")).toString();
    const auto chosen = std::find_if(templates().cbegin(), templates().cend(), [&](const ServerTemplate& t) {
        return templateName == QLatin1String(t.name);
    });
    if (chosen == templates().cend())
        return ScriptedAnswer::error(400, QStringLiteral("Unbekannte Vorlage."));

    DemoWorkspace::Server server;
    // New servers start with a fixed banner color, with the caller as owner and is_public false
    // unless the body sets it.
    const QString serverId = QStringLiteral("srv_") + SessionBook::randomToken(9);
    server.info =
        QJsonObject{{kId, serverId},
                    {kName, name},
                    {QStringLiteral("banner_color"), QStringLiteral("#5865F2")},
                    {kOwnerId, userId},
                    {QStringLiteral("is_public"), body.value(QStringLiteral("is_public")).toBool()}};
    // Two categories at positions 0 and 1, their ids built the same way channelRecord builds
    // category_id.
    const std::pair<const char*, const char*> categories[] = {{"text", "Textkanäle"},
                                                              {"voice", "Sprachkanäle"}};
    for (const auto& [type, title] : categories) {
        server.categories.append(QJsonObject{{kId, categoryId(serverId, QLatin1String(type))},
                                             {QStringLiteral("server_id"), serverId},
                                             {kName, QString::fromUtf8(title)},
                                             {QStringLiteral("position"), server.categories.size()}});
    }
    // Channel positions follow template order, so the "gaming" template gives positions 0 to 4.
    for (const ChannelSeed& seed : chosen->channels) {
        server.channels.append(channelRecord(serverId, QLatin1String(seed.type), QString::fromUtf8(seed.name),
                                             seed.readOnly, server.channels.size()));
    }
    // The creator becomes the only member, holding the owner role with an empty nickname; creation
    // sends no realtime event.
    const QString ownerRole = QStringLiteral("role_%1_inhaber").arg(serverId);
    server.roles = QJsonArray{QJsonObject{{kId, ownerRole},
                                          {kName, QStringLiteral("Inhaber")},
                                          {QStringLiteral("color"), QStringLiteral("#E67E22")},
                                          {QStringLiteral("position"), 10},
                                          {QStringLiteral("permissions"), 1023}},
                              QJsonObject{{kId, QStringLiteral("role_%1_mitglied").arg(serverId)},
                                          {kName, QStringLiteral("Mitglied")},
                                          {QStringLiteral("color"), QStringLiteral("#99AAB5")},
                                          {QStringLiteral("position"), 9},
                                          {QStringLiteral("permissions"), 15}}};
    server.members.append({userId, ownerRole, {}});
    m_workspace.addServer(server);
    return ScriptedAnswer::json(
        200, QJsonObject{{QStringLiteral("server"), WorkspaceView(m_workspace, userId).server(server)}});
}

// Checks run in order: 404 for non-members, 403 for anyone but the owner, then 400 for a blank
// name or a type other than text or voice.
ScriptedAnswer ServersApi::createChannel(const QString& userId, const QString& serverId,
                                         const QJsonObject& body)
{
    if (!memberServer(userId, serverId))
        return serverNotFound();
    // The server exists at this point, because memberServer just found it.
    DemoWorkspace::Server& server = *m_workspace.editServer(serverId);
    if (server.info.value(kOwnerId).toString() != userId)
        return ScriptedAnswer::error(403, QStringLiteral("Nur der Inhaber kann Kanäle anlegen."));
    const QString name = body.value(kName).toString().trimmed();
    const QString type = body.value(kType).toString();
    if (name.isEmpty())
        return ScriptedAnswer::error(400, QStringLiteral("Bitte einen Kanalnamen eingeben."));
    if (type != QStringLiteral("text") && type != QStringLiteral("voice"))
        return ScriptedAnswer::error(400, QStringLiteral("Unbekannter Kanaltyp."));

    // Appended at the end, so a server with three channels gives the new one position 3.
    QJsonObject channel = channelRecord(serverId, type, name, false, server.channels.size());
    // Seeded servers name their categories differently; the new channel joins its kind's category.
    for (const QJsonValue existing : server.channels) {
        // The first channel of the same type wins; with none, the id derived by categoryId stays.
        if (existing.toObject().value(kType).toString() == type) {
            channel.insert(QStringLiteral("category_id"),
                           existing.toObject().value(QStringLiteral("category_id")));
            break;
        }
    }
    // The channel is stored before the announcement, so members who refetch after the event
    // already see it.
    server.channels.append(channel);
    announceStructure(server);
    return ScriptedAnswer::json(
        200, QJsonObject{{QStringLiteral("server"), WorkspaceView(m_workspace, userId).server(server)},
                         {QStringLiteral("channel"), channel}});
}

// The owner gets 400 and cannot leave; any other member is removed, including repeated entries
// with the same id, and receives an empty object with no event.
ScriptedAnswer ServersApi::leave(const QString& userId, const QString& serverId)
{
    if (!memberServer(userId, serverId))
        return serverNotFound();
    DemoWorkspace::Server& server = *m_workspace.editServer(serverId);
    if (server.info.value(kOwnerId).toString() == userId)
        return ScriptedAnswer::error(400,
                                     QStringLiteral("Als Inhaber kannst du deinen Server nicht verlassen."));
    server.members.removeIf([&](const DemoWorkspace::Member& m) { return m.userId == userId; });
    return ScriptedAnswer::json(200, QJsonObject());
}

// Unlike the other server routes, this one does not need membership: anyone may join a public
// server, and an existing member may also join a private one.
ScriptedAnswer ServersApi::joinPublic(const QString& userId, const QString& serverId)
{
    const DemoWorkspace::Server* server = m_workspace.server(serverId);
    if (!server)
        return serverNotFound();
    if (!server->info.value(QStringLiteral("is_public")).toBool() && !server->member(userId))
        return ScriptedAnswer::error(403, QStringLiteral("Dieser Server ist nicht öffentlich."));
    m_workspace.join(serverId, userId);
    return ScriptedAnswer::json(
        200, QJsonObject{{QStringLiteral("server"), WorkspaceView(m_workspace, userId).server(*server)}});
}

// Returns null for an unknown server and for one the user is not in, so both lead to the same 404.
const DemoWorkspace::Server* ServersApi::memberServer(const QString& userId, const QString& serverId) const
{
    const DemoWorkspace::Server* server = m_workspace.server(serverId);
    return server && server->member(userId) ? server : nullptr;
}

// The event carries only the server id; sockets of non-members and sockets without a session
// receive nothing.
void ServersApi::announceStructure(const DemoWorkspace::Server& server)
{
    const QJsonObject event{{kType, QStringLiteral("server_structure_updated")},
                            {QStringLiteral("server_id"), server.id()}};
    // Capturing by reference holds up because sendToUsers calls the lambda before it returns.
    m_hub.sendToUsers(m_sessions, [&](const QString& userId) -> std::optional<QJsonObject> {
        if (!server.member(userId))
            return std::nullopt;
        return event;
    });
}
