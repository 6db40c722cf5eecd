/*
 * Renders the demo workspace as JSON as seen by one viewer, who is fixed at construction. Each
 * method reads the shared DemoWorkspace without changing it and builds the objects that API
 * replies and socket events send: the startup bundle, users, servers with the viewer's
 * permissions, conversations, friend lists, voice rooms and messages. Composite views reuse the
 * smaller ones, so user is the one place where emails are stripped and an invisible status is
 * masked, and servers, conversations, friends, participants and authors all inherit that. A view
 * with an empty viewer treats every user as someone else.
 */
#include "WorkspaceView.h"

#include <algorithm>

namespace {

const QString kId = QStringLiteral("id");
const QString kStatus = QStringLiteral("status");
const QString kOnline = QStringLiteral("online");

// Owners may do everything, whatever their role says.
constexpr qint64 kAllPermissions = 0x7FFFFFFF;

// Prefers the text, cut to 80 characters, then the poll question with a prefix, and falls back to
// an attachment label when a message has neither.
QString previewOf(const DemoWorkspace::Message& message)
{
    if (!message.content.isEmpty())
        return message.content.left(80);
    if (!message.pollQuestion.isEmpty())
        return QStringLiteral("Umfrage: ") + message.pollQuestion;
    return QStringLiteral("Dateianhang");
}

// Copies only the listed keys that exist, so a missing field stays absent rather than becoming
// null.
QJsonObject pick(const QJsonObject& from, std::initializer_list<QString> keys)
{
    QJsonObject out;
    for (const QString& key : keys) {
        if (from.contains(key))
            out.insert(key, from.value(key));
    }
    return out;
}

} // namespace

WorkspaceView::WorkspaceView(const DemoWorkspace& workspace, const QString& viewerId)
    : m_workspace(workspace), m_viewerId(viewerId)
{}

// Bundles the viewer's own full record with every list the client needs at start.
QJsonObject WorkspaceView::bootstrap(const QString& csrfToken) const
{
    return QJsonObject{{QStringLiteral("authenticated"), true},
                       {QStringLiteral("csrf_token"), csrfToken},
                       {QStringLiteral("user"), me()},
                       {QStringLiteral("servers"), servers()},
                       {QStringLiteral("dms"), dms()},
                       {QStringLiteral("friends"), friends()},
                       {QStringLiteral("voice_rooms"), voiceRooms()}};
}

QJsonObject WorkspaceView::me() const
{
    const DemoWorkspace::Account* account = m_workspace.account(m_viewerId);
    // Unlike user(), this returns the stored record unchanged, email included; an unknown viewer
    // gets an empty object.
    return account ? account->user : QJsonObject();
}

QJsonObject WorkspaceView::user(const QString& userId) const
{
    const DemoWorkspace::Account* account = m_workspace.account(userId);
    if (!account)
        return {};
    QJsonObject out = account->user;
    out.remove(QStringLiteral("email"));
    // Invisible users look offline to everyone else.
    if (userId != m_viewerId && out.value(kStatus).toString() == QStringLiteral("invisible")) {
        out.insert(kStatus, QStringLiteral("offline"));
        out.insert(kOnline, false);
    }
    return out;
}

QJsonObject WorkspaceView::server(const DemoWorkspace::Server& server) const
{
    // ORs together the permissions of every role whose id equals the member's role id; non-members
    // start at zero. The owner test comes afterwards, so an owner gets full permissions even
    // without a membership or a role.
    qint64 permissions = 0;
    if (const DemoWorkspace::Member* member = server.member(m_viewerId)) {
        for (const QJsonValue role : server.roles) {
            if (role.toObject().value(kId).toString() == member->roleId)
                permissions |= role.toObject().value(QStringLiteral("permissions")).toInteger();
        }
    }
    if (server.info.value(QStringLiteral("owner_id")).toString() == m_viewerId)
        permissions = kAllPermissions;

    QJsonObject out = server.info;
    // member_count counts all stored members, whatever their roles.
    out.insert(QStringLiteral("member_count"), server.members.size());
    out.insert(QStringLiteral("my_permissions"), permissions);
    out.insert(QStringLiteral("categories"), server.categories);
    out.insert(QStringLiteral("channels"), server.channels);
    out.insert(QStringLiteral("roles"), server.roles);
    out.insert(QStringLiteral("unread_by_channel"), server.unreadByChannel);
    out.insert(QStringLiteral("mentions_by_channel"), server.mentionsByChannel);
    return out;
}

QJsonArray WorkspaceView::servers() const
{
    QJsonArray out;
    // Lists only servers where the viewer is a member.
    for (const DemoWorkspace::Server& s : m_workspace.servers()) {
        if (s.member(m_viewerId))
            out.append(server(s));
    }
    return out;
}

QJsonObject WorkspaceView::dm(const DemoWorkspace::Dm& dm) const
{
    QString otherId;
    QJsonArray participants;
    // participants lists every user, the viewer included; otherId is the first user who is not the
    // viewer, so in a larger conversation the name and recipient come from that one member only.
    for (const QString& id : dm.userIds) {
        participants.append(user(id));
        if (id != m_viewerId && otherId.isEmpty())
            otherId = id;
    }
    const QJsonObject other = user(otherId);
    QJsonObject out{{kId, dm.id},
                    {QStringLiteral("type"), QStringLiteral("dm")},
                    {QStringLiteral("name"), other.value(QStringLiteral("display_name")).toString()},
                    {QStringLiteral("recipient"), other},
                    {QStringLiteral("participants"), participants},
                    {QStringLiteral("unread_count"), dm.unreadFor.value(m_viewerId)}};
    // The preview and time come from the last stored message; a conversation without messages
    // carries neither key.
    const QList<DemoWorkspace::Message> messages = m_workspace.messages(dm.id);
    if (!messages.isEmpty()) {
        out.insert(QStringLiteral("last_message_preview"), previewOf(messages.last()));
        out.insert(QStringLiteral("last_activity_at"), messages.last().createdAt);
    }
    return out;
}

QJsonArray WorkspaceView::dms() const
{
    QList<QJsonObject> mine;
    for (const DemoWorkspace::Dm& d : m_workspace.dms()) {
        if (d.userIds.contains(m_viewerId))
            mine.append(dm(d));
    }
    const QString at = QStringLiteral("last_activity_at");
    // Newest activity first. Conversations without messages read as 0 and sink to the end, and the
    // stable sort keeps workspace order among equal times.
    std::stable_sort(mine.begin(), mine.end(), [&at](const QJsonObject& a, const QJsonObject& b) {
        return a.value(at).toInteger() > b.value(at).toInteger();
    });
    QJsonArray out;
    for (const QJsonObject& d : mine)
        out.append(d);
    return out;
}

QJsonArray WorkspaceView::friends() const
{
    QJsonArray out;
    // Pending requests are listed alongside friendships: accepted takes precedence, otherwise the
    // viewer's own asks are outgoing and asks from others are incoming.
    for (const DemoWorkspace::Relation& r : m_workspace.relations()) {
        if (r.from != m_viewerId && r.to != m_viewerId)
            continue;
        const QString otherId = r.from == m_viewerId ? r.to : r.from;
        QJsonObject entry =
            pick(user(otherId), {kId, QStringLiteral("username"), QStringLiteral("display_name"),
                                 QStringLiteral("avatar_url"), QStringLiteral("banner_color"), kStatus,
                                 QStringLiteral("custom_status"), QStringLiteral("platform_role"), kOnline});
        const QString relationship = r.accepted             ? QStringLiteral("accepted")
                                     : r.from == m_viewerId ? QStringLiteral("outgoing")
                                                            : QStringLiteral("incoming");
        entry.insert(QStringLiteral("relationship"), relationship);
        out.append(entry);
    }
    return out;
}

QJsonObject WorkspaceView::voiceRooms() const
{
    QJsonObject out;
    const auto& rooms = m_workspace.voiceRooms();
    for (auto it = rooms.cbegin(); it != rooms.cend(); ++it) {
        // Shows only rooms whose channel belongs to a server the viewer is a member of; a channel
        // with no server is skipped.
        const DemoWorkspace::Server* s = m_workspace.serverOfChannel(it.key());
        if (!s || !s->member(m_viewerId))
            continue;
        QJsonArray seats;
        for (const DemoWorkspace::VoiceSeat& seat : it.value())
            seats.append(participant(seat));
        out.insert(it.key(), seats);
    }
    return out;
}

QJsonObject WorkspaceView::participant(const DemoWorkspace::VoiceSeat& seat) const
{
    const QJsonObject u = user(seat.userId);
    QJsonObject out =
        pick(u, {QStringLiteral("username"), QStringLiteral("display_name"), QStringLiteral("avatar_url"),
                 QStringLiteral("banner_color"), QStringLiteral("platform_role")});
    out.insert(QStringLiteral("user_id"), seat.userId);
    out.insert(QStringLiteral("muted"), seat.muted);
    out.insert(QStringLiteral("deafened"), seat.deafened);
    // video, screen and native_audio are always reported as off.
    out.insert(QStringLiteral("video"), false);
    out.insert(QStringLiteral("screen"), false);
    out.insert(QStringLiteral("speaking"), seat.speaking);
    out.insert(QStringLiteral("native_audio"), false);
    return out;
}

// Adds the member's nickname and the role name and color from the channel's server; an author who
// is not a member there, or a channel without a server, gets the plain user record.
QJsonObject WorkspaceView::author(const QString& userId, const QString& channelId) const
{
    QJsonObject out = user(userId);
    const DemoWorkspace::Server* s = m_workspace.serverOfChannel(channelId);
    const DemoWorkspace::Member* member = s ? s->member(userId) : nullptr;
    if (!member)
        return out;
    if (!member->nickname.isEmpty())
        out.insert(QStringLiteral("nickname"), member->nickname);
    for (const QJsonValue role : s->roles) {
        const QJsonObject r = role.toObject();
        if (r.value(kId).toString() == member->roleId) {
            out.insert(QStringLiteral("role_name"), r.value(QStringLiteral("name")));
            out.insert(QStringLiteral("role_color"), r.value(QStringLiteral("color")));
        }
    }
    return out;
}

QJsonObject WorkspaceView::message(const DemoWorkspace::Message& message) const
{
    QJsonObject out{{kId, message.id},
                    {QStringLiteral("channel_id"), message.channelId},
                    {QStringLiteral("author"), author(message.authorId, message.channelId)},
                    {QStringLiteral("content"), message.content},
                    {QStringLiteral("pinned"), message.pinned},
                    {QStringLiteral("created_at"), message.createdAt}};
    if (message.editedAt)
        out.insert(QStringLiteral("edited_at"), *message.editedAt);
    if (!message.replyToId.isEmpty()) {
        // The reply block appears only when the answered message is still found in the same
        // channel, and its text is cut to 120 characters.
        if (const auto answered = m_workspace.message(message.channelId, message.replyToId)) {
            const QJsonObject who = author(answered->authorId, answered->channelId);
            out.insert(
                QStringLiteral("reply_to"),
                QJsonObject{{kId, answered->id},
                            {QStringLiteral("content"), answered->content.left(120)},
                            {QStringLiteral("author_name"), who.value(QStringLiteral("display_name"))}});
        }
    }
    if (!message.attachments.isEmpty())
        out.insert(QStringLiteral("attachments"), message.attachments);
    if (!message.reactions.isEmpty()) {
        QJsonArray reactions;
        for (const DemoWorkspace::Vote& r : message.reactions) {
            // Each reaction reports its count, whether the viewer is among its users, and the user
            // ids.
            reactions.append(QJsonObject{{QStringLiteral("emoji"), r.text},
                                         {QStringLiteral("count"), r.userIds.size()},
                                         {QStringLiteral("me"), r.userIds.contains(m_viewerId)},
                                         {QStringLiteral("users"), QJsonArray::fromStringList(r.userIds)}});
        }
        out.insert(QStringLiteral("reactions"), reactions);
    }
    if (!message.pollQuestion.isEmpty()) {
        QJsonArray options;
        qsizetype total = 0;
        for (qsizetype i = 0; i < message.pollOptions.size(); ++i) {
            const DemoWorkspace::Vote& option = message.pollOptions.at(i);
            // total counts votes, not voters: in a multi poll, a user who picks two options adds
            // 2.
            total += option.userIds.size();
            options.append(QJsonObject{{QStringLiteral("index"), i},
                                       {QStringLiteral("text"), option.text},
                                       {QStringLiteral("votes"), option.userIds.size()},
                                       {QStringLiteral("voted"), option.userIds.contains(m_viewerId)}});
        }
        out.insert(QStringLiteral("poll"), QJsonObject{{QStringLiteral("question"), message.pollQuestion},
                                                       {QStringLiteral("multi"), message.pollMulti},
                                                       {QStringLiteral("total_votes"), total},
                                                       {QStringLiteral("options"), options}});
    }
    return out;
}

QJsonObject WorkspaceView::messagePage(const QString& channelId, int limit, std::optional<qint64> before,
                                       bool pinnedOnly) const
{
    QList<DemoWorkspace::Message> candidates;
    for (const DemoWorkspace::Message& m : m_workspace.messages(channelId)) {
        // before is exclusive, so passing the oldest time of the last page does not repeat that
        // message.
        if ((!before || m.createdAt < *before) && (!pinnedOnly || m.pinned))
            candidates.append(m);
    }
    // Keeps the last limit candidates. For example, 120 candidates with limit 50 give first 70,
    // messages 70 to 119 and has_more true; a limit at or above the count gives first 0 and
    // has_more false, and a limit of 0 returns an empty page with has_more true whenever any
    // candidate exists.
    const qsizetype first = std::max<qsizetype>(0, candidates.size() - limit);
    QJsonArray page;
    for (qsizetype i = first; i < candidates.size(); ++i)
        page.append(message(candidates.at(i)));
    return QJsonObject{{QStringLiteral("has_more"), first > 0}, {QStringLiteral("messages"), page}};
}
