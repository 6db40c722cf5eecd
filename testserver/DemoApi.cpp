/*
 * Answers the demo server's recorded HTTP requests. It splits the path into decoded segments and
 * picks a handler from the method and the shape of the path. Uploads, bootstrap, login,
 * registration and logout are answered without a session. Joining an invite, creating an invite
 * and reading messages need a bearer token that the session book resolves, and otherwise get the
 * not-signed-in answer. Handlers read and change the shared workspace and session book, and build
 * their JSON through WorkspaceView; the registration flag decides registration and is reported by
 * bootstrap.
 */
#include "DemoApi.h"

#include "WorkspaceView.h"

#include <QUrl>
#include <QUrlQuery>

namespace {

// Used by the message route when "limit" is missing, not a number or not above zero; larger values
// are capped at kMaxPageSize. For example limit=500 gives 100, limit=0 gives 50 and limit=abc
// gives 50.
constexpr int kDefaultPageSize = 50;
constexpr int kMaxPageSize = 100;

// The path split at '/', each segment decoded on its own so that an escaped slash stays inside it.
QStringList segmentsOf(const QString& rawPath)
{
    QStringList segments;
    // SkipEmptyParts drops the pieces around doubled, leading or trailing slashes, so
    // "/api//bootstrap/" still yields the two segments "api" and "bootstrap".
    for (const QString& part : rawPath.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        segments.append(QUrl::fromPercentEncoding(part.toUtf8()));
    return segments;
}

// "*" stands for any one segment.
bool matches(const QStringList& segments, std::initializer_list<QLatin1StringView> pattern)
{
    // Only whole paths match, never prefixes: "/uploads/a/b" has three segments and fails the
    // two-part uploads pattern. Literal parts compare case-sensitively.
    if (segments.size() != qsizetype(pattern.size()))
        return false;
    qsizetype i = 0;
    for (const QLatin1StringView part : pattern) {
        if (part != QLatin1StringView("*") && segments.at(i) != part)
            return false;
        ++i;
    }
    return true;
}

// A missing or non-string value turns into an empty string, and trimming makes a whitespace-only
// name count as empty. Passwords are read without this helper, so their spaces are kept.
QString textField(const QJsonObject& body, const QString& key)
{
    return body.value(key).toString().trimmed();
}

// The answer for every path or method that no route takes, including a known path sent with
// another method (for example DELETE on the logout path).
ScriptedAnswer notFound()
{
    return ScriptedAnswer::error(404, QStringLiteral("Nicht gefunden."));
}

} // namespace

// Only references are kept, so the workspace and session book must outlive this object.
DemoApi::DemoApi(DemoWorkspace& workspace, SessionBook& sessions)
    : m_workspace(workspace), m_sessions(sessions)
{}

// Public routes are checked first and return at once, without looking at any token. The three
// protected routes are only recognised here, so an unknown path gets 404 whether or not a valid
// token comes with it.
ScriptedAnswer DemoApi::answer(const RecordedRequest& request)
{
    const QStringList path = segmentsOf(request.path);
    const QString& method = request.method;
    const bool get = method == QStringLiteral("GET");
    const bool post = method == QStringLiteral("POST");

    // The file name is the decoded second segment, so "%2F" reaches the workspace as a slash
    // inside one name.
    if (get && matches(path, {QLatin1StringView("uploads"), QLatin1StringView("*")}))
        return upload(path.at(1));
    if (get && matches(path, {QLatin1StringView("api"), QLatin1StringView("bootstrap")}))
        return bootstrap(request);
    if (post &&
        matches(path, {QLatin1StringView("api"), QLatin1StringView("auth"), QLatin1StringView("login")}))
        return login(request);
    if (post &&
        matches(path, {QLatin1StringView("api"), QLatin1StringView("auth"), QLatin1StringView("register")}))
        return registerAccount(request);
    if (post &&
        matches(path, {QLatin1StringView("api"), QLatin1StringView("auth"), QLatin1StringView("logout")}))
        return logout(request);

    const bool joinsInvite = post && matches(path, {QLatin1StringView("api"), QLatin1StringView("invites"),
                                                    QLatin1StringView("*"), QLatin1StringView("join")});
    const bool createsInvite = post && matches(path, {QLatin1StringView("api"), QLatin1StringView("servers"),
                                                      QLatin1StringView("*"), QLatin1StringView("invites")});
    const bool readsMessages = get && matches(path, {QLatin1StringView("api"), QLatin1StringView("channels"),
                                                     QLatin1StringView("*"), QLatin1StringView("messages")});
    if (!joinsInvite && !createsInvite && !readsMessages)
        return notFound();

    // The session is looked up only after a protected route has matched.
    const std::optional<SessionBook::Session> current = session(request);
    if (!current)
        return ScriptedAnswer::notSignedIn();
    // In all three protected patterns the wildcard is the third segment: the invite code, the
    // server id or the channel id.
    if (joinsInvite)
        return joinInvite(current->userId, path.at(2));
    if (createsInvite)
        return createInvite(current->userId, path.at(2));
    return messages(request, current->userId, path.at(2));
}

ScriptedAnswer DemoApi::login(const RecordedRequest& request)
{
    // Both fields must be non-empty before the workspace is asked: a blank field gives 400, a
    // wrong pair gives 401, and a match opens a new session.
    const QJsonObject body = request.jsonBody();
    const QString username = textField(body, QStringLiteral("username"));
    const QString password = body.value(QStringLiteral("password")).toString();
    if (username.isEmpty() || password.isEmpty())
        return ScriptedAnswer::error(400, QStringLiteral("Bitte Benutzername und Passwort eingeben."));
    const std::optional<QString> userId = m_workspace.checkLogin(username, password);
    if (!userId)
        return ScriptedAnswer::error(401, QStringLiteral("Benutzername oder Passwort falsch."));
    return signedIn(*userId);
}

// The closed check comes first, so while registration is closed even an incomplete body gets 403
// rather than 400.
ScriptedAnswer DemoApi::registerAccount(const RecordedRequest& request)
{
    if (!m_registrationOpen)
        return ScriptedAnswer::error(403, QStringLiteral("Die Registrierung ist derzeit geschlossen."));
    const QJsonObject body = request.jsonBody();
    const QString username = textField(body, QStringLiteral("username"));
    const QString displayName = textField(body, QStringLiteral("display_name"));
    const QString email = textField(body, QStringLiteral("email"));
    const QString password = body.value(QStringLiteral("password")).toString();
    // The e-mail address is optional on the sign-up form.
    if (username.isEmpty() || displayName.isEmpty() || password.isEmpty())
        return ScriptedAnswer::error(400,
                                     QStringLiteral("Bitte Benutzername, Anzeigename und Passwort angeben."));
    // A taken name gives 409; otherwise the new account's id goes straight into signedIn, so
    // registering also signs the user in.
    if (m_workspace.usernameTaken(username))
        return ScriptedAnswer::error(409, QStringLiteral("Benutzername ist bereits vergeben."));
    return signedIn(m_workspace.registerUser(username, displayName, email, password));
}

// Each call opens a new session for the user. The CSRF token is read back from the session that
// was just opened, and the user object comes from the workspace view.
ScriptedAnswer DemoApi::signedIn(const QString& userId)
{
    const QString token = m_sessions.open(userId);
    return ScriptedAnswer::json(
        200, QJsonObject{{QStringLiteral("session_token"), token},
                         {QStringLiteral("csrf_token"), m_sessions.find(token)->csrfToken},
                         {QStringLiteral("user"), WorkspaceView(m_workspace, userId).me()}});
}

ScriptedAnswer DemoApi::logout(const RecordedRequest& request)
{
    // The answer is 200 with an empty object whatever close does with a missing or unknown token.
    m_sessions.close(request.bearerToken());
    return ScriptedAnswer::json(200, QJsonObject());
}

ScriptedAnswer DemoApi::bootstrap(const RecordedRequest& request)
{
    // Without a session only two flags go out. With one, the view's bootstrap gets the session's
    // CSRF token and the registration flag is added to its result.
    const std::optional<SessionBook::Session> current = session(request);
    if (!current) {
        return ScriptedAnswer::json(200,
                                    QJsonObject{{QStringLiteral("authenticated"), false},
                                                {QStringLiteral("registration_open"), m_registrationOpen}});
    }
    QJsonObject body = WorkspaceView(m_workspace, current->userId).bootstrap(current->csrfToken);
    body.insert(QStringLiteral("registration_open"), m_registrationOpen);
    return ScriptedAnswer::json(200, body);
}

ScriptedAnswer DemoApi::joinInvite(const QString& userId, const QString& code)
{
    // An unknown code gives 404. Otherwise the user joins the target server, and the server is
    // returned as the view shows it to that user.
    const std::optional<QString> serverId = m_workspace.inviteTarget(code);
    if (!serverId)
        return ScriptedAnswer::error(404, QStringLiteral("Einladung ungültig oder abgelaufen."));
    m_workspace.join(*serverId, userId);
    const QJsonObject server = WorkspaceView(m_workspace, userId).server(*m_workspace.server(*serverId));
    return ScriptedAnswer::json(200, QJsonObject{{QStringLiteral("server"), server}});
}

ScriptedAnswer DemoApi::createInvite(const QString& userId, const QString& serverId)
{
    // A server the user isn't a member of gets the same 404 as a server that doesn't exist.
    const DemoWorkspace::Server* server = m_workspace.server(serverId);
    if (!server || !server->member(userId))
        return ScriptedAnswer::error(404, QStringLiteral("Server nicht gefunden."));
    const QString code = m_workspace.createInvite(serverId);
    return ScriptedAnswer::json(
        200, QJsonObject{{QStringLiteral("invite"), QJsonObject{{QStringLiteral("code"), code},
                                                                {QStringLiteral("server_id"), serverId}}}});
}

ScriptedAnswer DemoApi::messages(const RecordedRequest& request, const QString& userId,
                                 const QString& channelId)
{
    // The channel is found either as a server channel or as a direct conversation. A missing
    // channel gives 404, and an existing one the user can't read gives 403.
    if (!m_workspace.serverOfChannel(channelId) && !m_workspace.dm(channelId))
        return ScriptedAnswer::error(404, QStringLiteral("Kanal nicht gefunden."));
    if (!m_workspace.canRead(userId, channelId))
        return ScriptedAnswer::error(403, QStringLiteral("Kein Zugriff auf diesen Kanal."));

    const QUrlQuery query(request.query);
    bool ok = false;
    int limit = query.queryItemValue(QStringLiteral("limit")).toInt(&ok);
    limit = ok && limit > 0 ? std::min(limit, kMaxPageSize) : kDefaultPageSize;
    // The ok flag is reused here. A missing or non-numeric "before" means no cursor, while
    // "before=0" is a valid cursor of 0.
    const qint64 beforeValue = query.queryItemValue(QStringLiteral("before")).toLongLong(&ok);
    const std::optional<qint64> before = ok ? std::optional<qint64>(beforeValue) : std::nullopt;
    // Only the exact value "1" selects pinned messages; "true" or "yes" does not.
    const bool pinnedOnly = query.queryItemValue(QStringLiteral("pinned")) == QStringLiteral("1");
    return ScriptedAnswer::json(
        200, WorkspaceView(m_workspace, userId).messagePage(channelId, limit, before, pinnedOnly));
}

ScriptedAnswer DemoApi::upload(const QString& name) const
{
    // The bytes and MIME type come from the workspace unchanged. A hit may be cached for 86400
    // seconds, that is one day.
    const std::optional<DemoWorkspace::File> file = m_workspace.file(name);
    if (!file)
        return ScriptedAnswer::error(404, QStringLiteral("Datei nicht gefunden."));
    ScriptedAnswer answer;
    answer.body = file->bytes;
    answer.contentType = file->mimeType;
    answer.headers.append(qMakePair(QByteArray("Cache-Control"), QByteArray("public, max-age=86400")));
    return answer;
}

std::optional<SessionBook::Session> DemoApi::session(const RecordedRequest& request) const
{
    // Resolves the Authorization bearer token of the request through the session book.
    return m_sessions.find(request.bearerToken());
}
