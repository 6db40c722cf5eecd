/*
 * Serves the friend, direct-message and profile routes for the signed-in caller. answer matches
 * the route first, then resolves the bearer token to a user and passes the JSON body to one
 * handler. Handlers read and change the shared DemoWorkspace directly and render their replies
 * through a WorkspaceView for that user. A friendship is a single Relation record that starts
 * pending from the asker and is later marked accepted or removed. A saved profile is pushed to
 * every signed-in socket through the RealtimeHub.
 */
#include "SocialApi.h"

#include "RealtimeHub.h"
#include "RequestRoute.h"
#include "WorkspaceView.h"

#include <QJsonArray>

namespace {

const QString kUserId = QStringLiteral("user_id");
const QString kStatus = QStringLiteral("status");

ScriptedAnswer userNotFound()
{
    return ScriptedAnswer::error(404, QStringLiteral("Benutzer nicht gefunden."));
}

// The text at `key` when the body carries one.
std::optional<QString> textAt(const QJsonObject& body, const QString& key)
{
    const QJsonValue value = body.value(key);
    return value.isString() ? std::optional(value.toString()) : std::nullopt;
}

} // namespace

SocialApi::SocialApi(DemoWorkspace& workspace, const SessionBook& sessions, RealtimeHub& hub)
    : m_workspace(workspace), m_sessions(sessions), m_hub(hub)
{}

std::optional<ScriptedAnswer> SocialApi::answer(const RecordedRequest& request)
{
    const RequestRoute route(request);
    const bool lists = route.is("GET", "api/friends");
    const bool asks = route.is("POST", "api/friends/request");
    const bool responds = route.is("POST", "api/friends/respond");
    const bool opens = route.is("POST", "api/dms");
    const bool saves = route.is("PATCH", "api/users/me");
    // Unmatched routes get no answer before any session check, so other route handlers can still
    // take the request.
    if (!lists && !asks && !responds && !opens && !saves)
        return std::nullopt;

    const std::optional<SessionBook::Session> session = m_sessions.find(request.bearerToken());
    // A missing, unknown or closed token on a matched route yields the not-signed-in answer.
    if (!session)
        return ScriptedAnswer::notSignedIn();
    const QString& userId = session->userId;
    const QJsonObject body = request.jsonBody();
    if (lists)
        return friends(userId);
    if (asks)
        return this->request(userId, body);
    if (responds)
        return respond(userId, body);
    if (opens)
        return openDm(userId, body);
    return updateProfile(userId, body);
}

ScriptedAnswer SocialApi::friends(const QString& userId) const
{
    return ScriptedAnswer::json(
        200, QJsonObject{{QStringLiteral("friends"), WorkspaceView(m_workspace, userId).friends()}});
}

ScriptedAnswer SocialApi::request(const QString& userId, const QJsonObject& body)
{
    // A missing or non-text username becomes empty through value_or and takes the 400 below.
    const QString username = textAt(body, QStringLiteral("username")).value_or(QString()).trimmed();
    if (username.isEmpty())
        return ScriptedAnswer::error(400, QStringLiteral("Bitte einen Benutzernamen eingeben."));
    const std::optional<QString> targetId = m_workspace.userIdFor(username);
    if (!targetId)
        return userNotFound();
    if (*targetId == userId)
        return ScriptedAnswer::error(400,
                                     QStringLiteral("Du kannst dir nicht selbst eine Anfrage schicken."));

    // relationBetween matches either direction, so an existing record decides the case: accepted
    // gives 409, the caller's own pending ask gives 409, and the target's pending ask toward the
    // caller is accepted.
    if (DemoWorkspace::Relation* relation = relationBetween(userId, *targetId)) {
        if (relation->accepted)
            return ScriptedAnswer::error(409, QStringLiteral("Ihr seid bereits befreundet."));
        if (relation->from == userId)
            return ScriptedAnswer::error(409, QStringLiteral("Die Anfrage wurde bereits gesendet."));
        // Both asked: that is a friendship.
        relation->accepted = true;
    } else {
        // A new ask starts pending, with the caller as from.
        m_workspace.addRelation({userId, *targetId, false});
    }
    return ScriptedAnswer::json(200, QJsonObject());
}

ScriptedAnswer SocialApi::respond(const QString& userId, const QJsonObject& body)
{
    const QString fromId = textAt(body, kUserId).value_or(QString());
    const QString action = textAt(body, QStringLiteral("action")).value_or(QString());
    DemoWorkspace::Relation* relation = relationBetween(userId, fromId);
    // Only a pending relation sent by fromId to the caller can be answered; because
    // relationBetween matches both directions, the from check stops the caller answering their own
    // ask. This runs before the action is read, so an unknown action on a missing request is a
    // 404, not a 400.
    if (!relation || relation->accepted || relation->from != fromId)
        return ScriptedAnswer::error(404, QStringLiteral("Keine offene Anfrage gefunden."));
    if (action == QStringLiteral("accept")) {
        relation->accepted = true;
    } else if (action == QStringLiteral("decline")) {
        // Declining deletes the record rather than marking it, so the same user can ask again
        // later.
        m_workspace.editRelations().removeIf(
            [&](const DemoWorkspace::Relation& r) { return r.from == fromId && r.to == userId; });
    } else {
        return ScriptedAnswer::error(400, QStringLiteral("Unbekannte Aktion."));
    }
    return ScriptedAnswer::json(200, QJsonObject());
}

ScriptedAnswer SocialApi::openDm(const QString& userId, const QJsonObject& body)
{
    const QString targetId = textAt(body, kUserId).value_or(QString());
    // The existence check comes before the self check, so an unknown id is always reported as not
    // found.
    if (!m_workspace.account(targetId))
        return userNotFound();
    if (targetId == userId)
        return ScriptedAnswer::error(400, QStringLiteral("Du kannst dir nicht selbst schreiben."));

    const WorkspaceView view(m_workspace, userId);
    // Reuses the first two-person conversation holding both users; larger conversations that
    // include them are not matched.
    for (const DemoWorkspace::Dm& dm : m_workspace.dms()) {
        if (dm.userIds.size() == 2 && dm.userIds.contains(userId) && dm.userIds.contains(targetId))
            return ScriptedAnswer::json(200, QJsonObject{{QStringLiteral("dm"), view.dm(dm)}});
    }
    // The new id is dm_ plus 12 URL-safe characters from 9 random bytes; the conversation has no
    // messages yet, so its view carries no preview.
    const DemoWorkspace::Dm dm{QStringLiteral("dm_") + SessionBook::randomToken(9), {userId, targetId}, {}};
    m_workspace.addDm(dm);
    return ScriptedAnswer::json(200, QJsonObject{{QStringLiteral("dm"), view.dm(dm)}});
}

ScriptedAnswer SocialApi::updateProfile(const QString& userId, const QJsonObject& body)
{
    const std::optional<QString> status = textAt(body, kStatus);
    const QStringList statuses{QStringLiteral("online"), QStringLiteral("idle"), QStringLiteral("dnd"),
                               QStringLiteral("invisible")};
    // Status is checked before anything is written, so a bad status leaves the whole profile
    // untouched; an absent or empty status skips the check.
    if (status && !status->isEmpty() && !statuses.contains(*status))
        return ScriptedAnswer::error(400, QStringLiteral("Unbekannter Status."));

    DemoWorkspace::Account* account = m_workspace.editAccount(userId);
    if (!account)
        return userNotFound();
    QJsonObject& user = account->user;
    // An empty name or status keeps the old one; an empty text field clears it.
    if (const auto name = textAt(body, QStringLiteral("display_name")); name && !name->trimmed().isEmpty())
        user.insert(QStringLiteral("display_name"), name->trimmed());
    if (status && !status->isEmpty()) {
        user.insert(kStatus, *status);
        // online follows the status: only invisible maps to false.
        user.insert(QStringLiteral("online"), *status != QStringLiteral("invisible"));
    }
    // These two keys are stored untrimmed; a present but whitespace-only value removes the key,
    // and an absent or non-text value leaves it as it was.
    for (const QString& key : {QStringLiteral("custom_status"), QStringLiteral("bio")}) {
        if (const auto text = textAt(body, key); text && text->trimmed().isEmpty())
            user.remove(key);
        else if (text)
            user.insert(key, *text);
    }
    // Announced after every successful save, even when the body changed nothing.
    announcePresence(userId);
    return ScriptedAnswer::json(
        200, QJsonObject{{QStringLiteral("user"), WorkspaceView(m_workspace, userId).me()}});
}

// Returns the first record linking the two users in either direction, or null when there is none.
DemoWorkspace::Relation* SocialApi::relationBetween(const QString& a, const QString& b)
{
    for (DemoWorkspace::Relation& r : m_workspace.editRelations()) {
        if ((r.from == a && r.to == b) || (r.from == b && r.to == a))
            return &r;
    }
    return nullptr;
}

void SocialApi::announcePresence(const QString& userId)
{
    // Every signed-in user is a reader here, because the producer never returns nothing.
    m_hub.sendToUsers(m_sessions, [&](const QString& readerId) -> std::optional<QJsonObject> {
        // Each reader gets the record as they may see it: an invisible user looks offline to others.
        return QJsonObject{{QStringLiteral("type"), QStringLiteral("presence_update")},
                           {QStringLiteral("user"), WorkspaceView(m_workspace, readerId).user(userId)}};
    });
}
