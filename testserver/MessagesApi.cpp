/*
 * Serves the message endpoints of the demo REST API and relays typing notices from the realtime
 * side. answer matches the route, turns the bearer token into a user, and calls one method for
 * each action. Each method checks through the workspace that the user may read the channel,
 * changes the stored message and returns JSON. Changes are broadcast by publish through the
 * RealtimeHub. publish builds the event separately for each reader, so every WorkspaceView is made
 * for its own reader, and it leaves out users who cannot read the channel. The constructor
 * connects the hub's messageArrived signal, which brings typing_start frames to heard.
 */
#include "MessagesApi.h"

#include "RealtimeHub.h"
#include "RequestRoute.h"
#include "WorkspaceView.h"

#include <QDateTime>
#include <QFileInfo>
#include <QJsonArray>
#include <QUrl>
#include <QUrlQuery>
#include <QWebSocket>

namespace {

// This limit counts QString units (UTF-16) and applies to both new and edited messages.
constexpr qsizetype kMaxContentLength = 4000;
// Search returns at most this many messages, the newest ones.
constexpr qsizetype kMaxSearchResults = 25;

const QString kType = QStringLiteral("type");
const QString kMessage = QStringLiteral("message");
const QString kChannelId = QStringLiteral("channel_id");

ScriptedAnswer messageNotFound()
{
    return ScriptedAnswer::error(404, QStringLiteral("Nachricht nicht gefunden."));
}

qint64 now()
{
    return QDateTime::currentMSecsSinceEpoch();
}

// Toggles the user in the entry for `text`; an entry nobody holds any more goes away.
void toggleVote(QList<DemoWorkspace::Vote>& votes, const QString& text, const QString& userId)
{
    // Example: if the entry "x" holds only user a and a toggles "x" again, a is removed and then
    // the now empty entry is removed too. A text with no entry gets a new entry holding only the
    // user.
    for (qsizetype i = 0; i < votes.size(); ++i) {
        DemoWorkspace::Vote& vote = votes[i];
        if (vote.text != text)
            continue;
        if (vote.userIds.removeAll(userId) == 0)
            vote.userIds.append(userId);
        else if (vote.userIds.isEmpty())
            votes.removeAt(i);
        // Only the first entry with the text is changed; the function returns right after it.
        return;
    }
    votes.append({text, {userId}});
}

QString kindOf(const QString& mime)
{
    // The type must be followed by a slash, so "image/png" gives "image". Anything that is not
    // image, video or audio becomes "file".
    for (const char* kind : {"image", "video", "audio"}) {
        if (mime.startsWith(QLatin1String(kind) + QLatin1Char('/')))
            return QLatin1String(kind);
    }
    return QStringLiteral("file");
}

} // namespace

MessagesApi::MessagesApi(DemoWorkspace& workspace, SessionBook& sessions, RealtimeHub& hub, QObject* parent)
    : QObject(parent), m_workspace(workspace), m_sessions(sessions), m_hub(hub)
{
    connect(&m_hub, &RealtimeHub::messageArrived, this, &MessagesApi::heard);
}

std::optional<ScriptedAnswer> MessagesApi::answer(const RecordedRequest& request)
{
    const RequestRoute route(request);
    // In each pattern the id stands in the third segment, and the handlers below read it with
    // route.at(2). For example, "api/channels/c1/messages" gives "c1".
    const bool posts = route.is("POST", "api/channels/*/messages");
    const bool edits = route.is("PATCH", "api/messages/*");
    const bool deletes = route.is("DELETE", "api/messages/*");
    const bool reacts = route.is("POST", "api/messages/*/reactions");
    const bool votes = route.is("POST", "api/messages/*/poll-vote");
    const bool pins = route.is("POST", "api/messages/*/pin");
    const bool searches = route.is("GET", "api/search");
    const bool uploads = route.is("POST", "api/upload");
    const bool marksRead = route.is("POST", "api/channels/*/read");
    // nullopt means this class does not handle the request; no session is looked up for it.
    if (!posts && !edits && !deletes && !reacts && !votes && !pins && !searches && !uploads && !marksRead)
        return std::nullopt;

    // Every route here needs a signed-in user, and this is checked before the body is read.
    const std::optional<SessionBook::Session> session = m_sessions.find(request.bearerToken());
    if (!session)
        return ScriptedAnswer::notSignedIn();
    const QString& userId = session->userId;
    const QJsonObject body = request.jsonBody();
    if (posts)
        return post(userId, route.at(2), body);
    if (marksRead) {
        // Read marks are not kept; the demo only tells readable channels from others.
        if (!m_workspace.canRead(userId, route.at(2)))
            return ScriptedAnswer::error(403, QStringLiteral("Kein Zugriff auf diesen Kanal."));
        return ScriptedAnswer::json(200, QJsonObject());
    }
    if (searches)
        return search(userId, request.query);
    if (uploads)
        return upload(request);
    if (edits)
        return edit(userId, route.at(2), body);
    if (deletes)
        return remove(userId, route.at(2));
    if (reacts)
        return react(userId, route.at(2), body);
    if (votes)
        return vote(userId, route.at(2), body);
    // Pin is the only route left at this point, so it needs no test of its own.
    return pin(userId, route.at(2));
}

ScriptedAnswer MessagesApi::post(const QString& userId, const QString& channelId, const QJsonObject& body)
{
    const DemoWorkspace::Server* server = m_workspace.serverOfChannel(channelId);
    const DemoWorkspace::Dm* dm = m_workspace.dm(channelId);
    // An unknown channel answers 404 before any access check, and a known but unreadable one
    // answers 403.
    if (!server && !dm)
        return ScriptedAnswer::error(404, QStringLiteral("Kanal nicht gefunden."));
    if (!m_workspace.canRead(userId, channelId))
        return ScriptedAnswer::error(403, QStringLiteral("Kein Zugriff auf diesen Kanal."));
    // Only server channels can be read-only, and the server owner may still post in them.
    if (server) {
        for (const QJsonValue channel : server->channels) {
            const QJsonObject c = channel.toObject();
            if (c.value(QStringLiteral("id")).toString() == channelId &&
                c.value(QStringLiteral("read_only")).toBool() && !mayModerate(userId, channelId))
                return ScriptedAnswer::error(403,
                                             QStringLiteral("In diesem Kanal schreibt nur die Leitung."));
        }
    }

    DemoWorkspace::Message message;
    message.channelId = channelId;
    message.authorId = userId;
    message.content = body.value(QStringLiteral("content")).toString();
    // Attachments that are not JSON objects are dropped without an error.
    for (const QJsonValue attachment : body.value(QStringLiteral("attachments")).toArray()) {
        if (attachment.isObject())
            message.attachments.append(attachment);
    }
    const QString replyTo = body.value(QStringLiteral("reply_to_id")).toString();
    // The reply id is kept only if it names a message in this same channel. Any other reply id,
    // including an empty one, is dropped without an error.
    if (m_workspace.message(channelId, replyTo))
        message.replyToId = replyTo;
    if (body.contains(QStringLiteral("poll"))) {
        const QJsonObject poll = body.value(QStringLiteral("poll")).toObject();
        message.pollQuestion = poll.value(QStringLiteral("question")).toString().trimmed();
        message.pollMulti = poll.value(QStringLiteral("multi")).toBool();
        for (const QJsonValue option : poll.value(QStringLiteral("options")).toArray())
            message.pollOptions.append({option.toString(), {}});
        // A poll needs a trimmed question that is not empty and at least two options, otherwise
        // the whole post is refused.
        if (message.pollQuestion.isEmpty() || message.pollOptions.size() < 2)
            return ScriptedAnswer::error(
                400, QStringLiteral("Eine Umfrage braucht eine Frage und mindestens zwei Antworten."));
    }
    if (message.content.size() > kMaxContentLength)
        return ScriptedAnswer::error(400, QStringLiteral("Die Nachricht ist zu lang."));
    // A message needs text, an attachment or a poll. Content made only of spaces counts as empty.
    if (message.content.trimmed().isEmpty() && message.attachments.isEmpty() &&
        message.pollQuestion.isEmpty())
        return ScriptedAnswer::error(400, QStringLiteral("Die Nachricht ist leer."));

    // Strictly increasing times keep the page cursor exact.
    const QList<DemoWorkspace::Message> earlier = m_workspace.messages(channelId);
    // Example: if the last message is at 1000 and now() also returns 1000, the new message gets
    // 1001, so no two messages in a channel share a time.
    message.createdAt = earlier.isEmpty() ? now() : std::max(now(), earlier.last().createdAt + 1);
    // addMessage works on its own copy, so the assigned id is written back here before the event
    // and the answer are built.
    message.id = m_workspace.addMessage(message);

    publish(channelId, [&](const QString& readerId) {
        const WorkspaceView view(m_workspace, readerId);
        // Each reader gets a view built for that reader, so the message JSON can differ from one
        // user to another.
        QJsonObject event{{kType, QStringLiteral("message_created")}, {kMessage, view.message(message)}};
        if (server)
            event.insert(QStringLiteral("server_id"), server->id());
        if (dm)
            event.insert(QStringLiteral("dm"), view.dm(*dm));
        return event;
    });
    return ScriptedAnswer::json(200, {{kMessage, WorkspaceView(m_workspace, userId).message(message)}});
}

ScriptedAnswer MessagesApi::edit(const QString& userId, const QString& messageId, const QJsonObject& body)
{
    // A message that is missing and one the user cannot read both answer 404, so the answer does
    // not reveal whether the message exists.
    DemoWorkspace::Message* message = visibleMessage(userId, messageId);
    if (!message)
        return messageNotFound();
    // Only the author may edit a message. Unlike deletion, the server owner has no exception.
    if (message->authorId != userId)
        return ScriptedAnswer::error(403, QStringLiteral("Du kannst nur eigene Nachrichten bearbeiten."));
    const QString content = body.value(QStringLiteral("content")).toString();
    if (content.trimmed().isEmpty())
        return ScriptedAnswer::error(400, QStringLiteral("Die Nachricht ist leer."));
    if (content.size() > kMaxContentLength)
        return ScriptedAnswer::error(400, QStringLiteral("Die Nachricht ist zu lang."));
    message->content = content;
    message->editedAt = now();
    publishUpdate(QStringLiteral("message_updated"), *message);
    return ScriptedAnswer::json(200, {{kMessage, WorkspaceView(m_workspace, userId).message(*message)}});
}

ScriptedAnswer MessagesApi::remove(const QString& userId, const QString& messageId)
{
    const DemoWorkspace::Message* message = visibleMessage(userId, messageId);
    if (!message)
        return messageNotFound();
    const QString channelId = message->channelId;
    // The author or the server owner may delete. In a conversation mayModerate is always false, so
    // only the author can delete there.
    if (message->authorId != userId && !mayModerate(userId, channelId))
        return ScriptedAnswer::error(403, QStringLiteral("Du darfst diese Nachricht nicht löschen."));
    // The channel id was copied above because the message pointer points into the list that this
    // call removes from.
    m_workspace.removeMessage(messageId);
    publish(channelId, [&](const QString&) {
        return QJsonObject{{kType, QStringLiteral("message_deleted")},
                           {QStringLiteral("message_id"), messageId},
                           {kChannelId, channelId}};
    });
    return ScriptedAnswer::json(200, {{QStringLiteral("ok"), true}});
}

ScriptedAnswer MessagesApi::react(const QString& userId, const QString& messageId, const QJsonObject& body)
{
    DemoWorkspace::Message* message = visibleMessage(userId, messageId);
    if (!message)
        return messageNotFound();
    const QString emoji = body.value(QStringLiteral("emoji")).toString();
    // The length check counts QString units, so the emoji text can be at most 32 UTF-16 units.
    if (emoji.isEmpty() || emoji.size() > 32)
        return ScriptedAnswer::error(400, QStringLiteral("Ungültige Reaktion."));
    toggleVote(message->reactions, emoji, userId);
    publishUpdate(QStringLiteral("reaction_updated"), *message);
    return ScriptedAnswer::json(200, {{QStringLiteral("ok"), true}});
}

ScriptedAnswer MessagesApi::vote(const QString& userId, const QString& messageId, const QJsonObject& body)
{
    DemoWorkspace::Message* message = visibleMessage(userId, messageId);
    if (!message)
        return messageNotFound();
    const QJsonValue index = body.value(QStringLiteral("option_index"));
    // toInteger returns -1 for a value that is not an integer, such as 1.5, and the isDouble test
    // rejects strings and missing values. Both end in the 400 answer.
    const qint64 chosen = index.toInteger(-1);
    if (message->pollOptions.isEmpty() || !index.isDouble() || chosen < 0 ||
        chosen >= message->pollOptions.size())
        return ScriptedAnswer::error(400, QStringLiteral("Diese Antwort gibt es nicht."));
    // Voting for the option you already chose takes the vote back. In a single-choice poll,
    // choosing option 1 also removes the user from every other option, while a multi-choice poll
    // leaves the other options alone.
    for (qsizetype i = 0; i < message->pollOptions.size(); ++i) {
        QStringList& voters = message->pollOptions[i].userIds;
        if (i == chosen) {
            if (voters.removeAll(userId) == 0)
                voters.append(userId);
        } else if (!message->pollMulti) {
            voters.removeAll(userId);
        }
    }
    publishUpdate(QStringLiteral("poll_updated"), *message);
    return ScriptedAnswer::json(200, {{QStringLiteral("ok"), true}});
}

ScriptedAnswer MessagesApi::pin(const QString& userId, const QString& messageId)
{
    DemoWorkspace::Message* message = visibleMessage(userId, messageId);
    if (!message)
        return messageNotFound();
    // Any user who can read the message may pin it or unpin it; every call flips the flag.
    message->pinned = !message->pinned;
    publishUpdate(QStringLiteral("message_updated"), *message);
    return ScriptedAnswer::json(200, {{QStringLiteral("pinned"), message->pinned}});
}

ScriptedAnswer MessagesApi::search(const QString& userId, const QString& query) const
{
    const QUrlQuery items(query);
    // An empty or blank q matches nothing, because the content test below needs some text.
    const QString text = items.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded).trimmed();
    const QString serverId = items.queryItemValue(QStringLiteral("server_id"), QUrl::FullyDecoded);
    const QString channelId = items.queryItemValue(kChannelId, QUrl::FullyDecoded);

    QList<DemoWorkspace::Message> found;
    // Only channels the user can read are searched, and the channel_id and server_id filters
    // narrow them further. A server_id filter leaves out all conversations.
    for (const QString& channel : readableChannels(userId)) {
        if (!channelId.isEmpty() && channel != channelId)
            continue;
        const DemoWorkspace::Server* server = m_workspace.serverOfChannel(channel);
        if (!serverId.isEmpty() && (!server || server->id() != serverId))
            continue;
        for (const DemoWorkspace::Message& m : m_workspace.messages(channel)) {
            if (!text.isEmpty() && m.content.contains(text, Qt::CaseInsensitive))
                found.append(m);
        }
    }
    // Results are sorted newest first across channels, and then the first 25 are kept.
    std::sort(found.begin(), found.end(),
              [](const auto& a, const auto& b) { return a.createdAt > b.createdAt; });
    const WorkspaceView view(m_workspace, userId);
    QJsonArray results;
    for (const DemoWorkspace::Message& m : found.first(std::min(found.size(), kMaxSearchResults)))
        results.append(view.message(m));
    return ScriptedAnswer::json(200, {{QStringLiteral("results"), results}});
}

ScriptedAnswer MessagesApi::upload(const RecordedRequest& request)
{
    if (request.body.isEmpty())
        return ScriptedAnswer::error(400, QStringLiteral("Die Datei ist leer."));
    // Bodies over maxUploadBytes get 413, and an empty body gets 400; nothing is stored in either
    // case.
    if (request.body.size() > maxUploadBytes)
        return ScriptedAnswer::error(413, QStringLiteral("Die Datei ist zu groß (höchstens 8 MB)."));

    // The client's file name arrives percent-encoded in a header and is used only for display and
    // for its suffix.
    QString name = QUrl::fromPercentEncoding(request.header("X-File-Name")).trimmed();
    if (name.isEmpty())
        name = QStringLiteral("datei.bin");
    QString mime = QString::fromLatin1(request.header("X-File-Mime"));
    if (mime.isEmpty())
        mime = QStringLiteral("application/octet-stream");

    // The stored name is ours, so no client text ever becomes part of a path.
    QString suffix = QFileInfo(name).suffix().toLower();
    // Example: "Bild.JPG" keeps "jpg" and is stored as the random id plus ".jpg". A suffix longer
    // than 8 characters, or one with other characters, is dropped, and the file is stored under
    // the bare id.
    if (suffix.size() > 8 || !std::all_of(suffix.cbegin(), suffix.cend(), [](QChar c) {
            return c.isDigit() || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
        }))
        suffix.clear();
    const QString id = QStringLiteral("file_") + SessionBook::randomToken(9);
    const QString stored = suffix.isEmpty() ? id : id + QLatin1Char('.') + suffix;
    m_workspace.addFile(stored, {request.body, mime.toLatin1()});

    // The answer gives back the client's own name and mime type, but the URL uses the generated
    // stored name.
    const QJsonObject file{
        {QStringLiteral("id"), id},     {QStringLiteral("url"), QStringLiteral("/uploads/") + stored},
        {QStringLiteral("name"), name}, {QStringLiteral("size"), request.body.size()},
        {QStringLiteral("mime"), mime}, {QStringLiteral("kind"), kindOf(mime)}};
    return ScriptedAnswer::json(200, {{QStringLiteral("file"), file}});
}

void MessagesApi::heard(QWebSocket* from, const QString& bearerToken, const QJsonObject& message)
{
    // typing_start is the only realtime frame handled here; all other frames are ignored.
    if (message.value(kType).toString() != QLatin1String("typing_start"))
        return;
    const std::optional<SessionBook::Session> session = m_sessions.find(bearerToken);
    const QString channelId = message.value(kChannelId).toString();
    // An unknown token or an unreadable channel is ignored without any reply.
    if (!session || !m_workspace.canRead(session->userId, channelId))
        return;
    const DemoWorkspace::Account* account = m_workspace.account(session->userId);
    const QString name = account ? account->user.value(QStringLiteral("display_name")).toString() : QString();
    const QJsonObject typing{{kType, QStringLiteral("typing")},
                             {kChannelId, channelId},
                             {QStringLiteral("user_id"), session->userId},
                             {QStringLiteral("display_name"), name}};
    // The typing socket is excluded, so the typing user's own connection does not get the notice
    // back.
    publish(
        channelId, [&](const QString&) { return typing; }, from);
}

void MessagesApi::publish(const QString& channelId, const EventFor& eventFor, const QWebSocket* except)
{
    m_hub.sendToUsers(
        m_sessions,
        [&](const QString& userId) -> std::optional<QJsonObject> {
            // Readers who cannot read the channel get no event, which keeps every broadcast within
            // the channel's audience.
            if (!m_workspace.canRead(userId, channelId))
                return std::nullopt;
            return eventFor(userId);
        },
        except);
}

void MessagesApi::publishUpdate(const QString& type, const DemoWorkspace::Message& message)
{
    // Updates send the whole current message, rendered for each reader, rather than only the
    // changed fields.
    publish(message.channelId, [&](const QString& readerId) {
        return QJsonObject{{kType, type}, {kMessage, WorkspaceView(m_workspace, readerId).message(message)}};
    });
}

DemoWorkspace::Message* MessagesApi::visibleMessage(const QString& userId, const QString& messageId)
{
    DemoWorkspace::Message* message = m_workspace.findMessage(messageId);
    // A missing message and an unreadable one both give null, which the callers turn into the same
    // 404.
    return message && m_workspace.canRead(userId, message->channelId) ? message : nullptr;
}

bool MessagesApi::mayModerate(const QString& userId, const QString& channelId) const
{
    const DemoWorkspace::Server* server = m_workspace.serverOfChannel(channelId);
    // Only the owner_id of the server counts as a moderator; roles are not consulted.
    return server && server->info.value(QStringLiteral("owner_id")).toString() == userId;
}

QStringList MessagesApi::readableChannels(const QString& userId) const
{
    QStringList channels;
    // The list holds the channels of every server the user is a member of, followed by the
    // conversations that include the user.
    for (const DemoWorkspace::Server& server : m_workspace.servers()) {
        if (!server.member(userId))
            continue;
        for (const QJsonValue channel : server.channels)
            channels.append(channel.toObject().value(QStringLiteral("id")).toString());
    }
    for (const DemoWorkspace::Dm& dm : m_workspace.dms()) {
        if (dm.userIds.contains(userId))
            channels.append(dm.id);
    }
    return channels;
}
