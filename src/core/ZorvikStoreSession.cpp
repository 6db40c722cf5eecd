/*
 * Handles sign-in, registration, loading the workspace from the server, sign-out and invite
 * joining. signInOrRegister posts the credentials, keeps the returned tokens in members and the
 * keychain, then awaits bootstrap. bootstrap fills the account properties and the cache, opens the
 * socket and runs a parked invite. Sign-out, and a bootstrap that reports no signed-in user, both
 * raise m_sessionGeneration, drop tokens and cache, and call clearAccountState. Each coroutine
 * holds a QPointer to the store and returns after an await if the store is gone.
 */
#include "ZorvikStore.h"

#include "KeychainStore.h"
#include "LocalCache.h"
#include "StoreRequests.h"
#include "ZorvikResponses.h"

#include <QJsonDocument>

namespace {

// The keychain keys must stay equal to the literals that restoreSession reads back at start-up, or
// a saved session would never be found again.
const QString sessionTokenKey = QStringLiteral("session_token");
const QString csrfTokenKey = QStringLiteral("csrf_token");

// Trims Unicode white space and line breaks at both ends.
QString trimmed(const QString& text)
{
    return text.trimmed();
}

} // namespace

// The outcomes split three ways. With no answer or an undecodable body, the connection is marked
// offline. With a non-200 status, only bootstrapping ends. Only a decoded 200 decides between
// signing out and filling the workspace.
QCoro::Task<> ZorvikStore::bootstrap()
{
    QPointer<ZorvikStore> self(this);
    const auto answer = co_await requestRaw(QStringLiteral("GET"), QStringLiteral("/api/bootstrap"));
    if (!self)
        co_return;

    // requestRaw gives nullopt for a bad URL, a network failure, or an answer that arrived after
    // the session generation changed.
    if (!answer) {
        setIsBootstrapping(false);
        setConnectionOnline(false);
        co_return;
    }
    // Tokens and authentication stay untouched here. A 500, for example, leaves a workspace
    // restored from the cache on screen.
    if (answer->status != 200) {
        setIsBootstrapping(false);
        co_return;
    }
    auto response = zorvikDecode<BootstrapResponse>(answer->body);
    if (!response) {
        setIsBootstrapping(false);
        setConnectionOnline(false);
        co_return;
    }

    // A response without the field counts as open registration.
    setRegistrationOpen(response->registration_open.value_or(true));

    // The server no longer knows this session. Only the session token is dropped here; the CSRF
    // token stays in memory and in the keychain.
    if (!response->authenticated || !response->user) {
        leaveVoiceRoom();
        // Raising the generation makes requestRaw discard answers to requests that were already in
        // flight for the old session.
        ++m_sessionGeneration;
        m_sessionToken.reset();
        if (m_services.keychain)
            m_services.keychain->remove(sessionTokenKey);
        if (m_services.cache)
            m_services.cache->clearWorkspace();
        setIsAuthenticated(false);
        // The sign-in screen must keep nothing of the account that was here for the next person.
        clearAccountState();
        setIsBootstrapping(false);
        co_return;
    }

    // A CSRF token replaces the stored one only when the response carries it.
    if (response->csrf_token) {
        m_csrfToken = *response->csrf_token;
        if (m_services.keychain)
            m_services.keychain->save(csrfTokenKey, *m_csrfToken);
    }
    setMe(*response->user);
    // Absent lists become empty lists, so nothing from an earlier account survives in these
    // properties.
    setServers(response->servers.value_or(QList<ZorvikServer>{}));
    setDms(response->dms.value_or(QList<ZorvikDm>{}));
    setFriends(response->friends.value_or(QList<ZorvikFriend>{}));
    setVoiceRooms(response->voice_rooms.value_or(VoiceRoomMap{}));
    setIsAuthenticated(true);
    setIsBootstrapping(false);

    // The cache gets the user, servers, DMs and friends, but not voice rooms, which matches what
    // restoreSession reads back. It reads the members that the setters just assigned.
    if (m_services.cache)
        m_services.cache->saveWorkspace(CachedWorkspace{*response->user, m_servers, m_dms, m_friends});

    // The socket opens only after the account state is in place.
    connectWebSocket();

    // The code is copied and cleared before the await, so a bootstrap that runs during the join
    // finds nothing left to join.
    if (!m_pendingInviteCode.isEmpty()) {
        const QString code = m_pendingInviteCode;
        setPendingInviteCode(QString());
        co_await joinInvite(code);
    }
}

// Only the username is trimmed; the password goes out exactly as typed, spaces included.
QCoro::Task<> ZorvikStore::login(QString username, QString password)
{
    QJsonObject body{{QStringLiteral("username"), trimmed(username)}, {QStringLiteral("password"), password}};
    co_await signInOrRegister(QStringLiteral("/api/auth/login"), std::move(body));
}

QCoro::Task<> ZorvikStore::registerAccount(QString username, QString displayName, QString email,
                                           QString password)
{
    QJsonObject body{{QStringLiteral("username"), trimmed(username)},
                     {QStringLiteral("display_name"), trimmed(displayName)},
                     {QStringLiteral("email"), trimmed(email)},
                     {QStringLiteral("password"), password}};
    co_await signInOrRegister(QStringLiteral("/api/auth/register"), std::move(body));
}

// Success needs a 2xx status and a JSON object with a string session_token. Any other body, 2xx or
// not, ends in extractApiError, which falls back to a generic text when no string "error" field is
// present.
QCoro::Task<> ZorvikStore::signInOrRegister(QString path, QJsonObject body)
{
    QPointer<ZorvikStore> self(this);
    setAuthError(std::nullopt);
    const auto answer = co_await requestRaw(QStringLiteral("POST"), path, std::move(body));
    if (!self)
        co_return;
    if (!answer) {
        setAuthError(QStringLiteral("Server nicht erreichbar."));
        co_return;
    }
    if (answer->status >= 200 && answer->status <= 299) {
        const QJsonDocument doc = QJsonDocument::fromJson(answer->body);
        const QJsonValue session = doc.object().value(QStringLiteral("session_token"));
        if (doc.isObject() && session.isString()) {
            // The token must be set before bootstrap runs, because requestRaw reads m_sessionToken
            // for the Authorization header.
            m_sessionToken = session.toString();
            if (m_services.keychain)
                m_services.keychain->save(sessionTokenKey, *m_sessionToken);
            const QJsonValue csrf = doc.object().value(QStringLiteral("csrf_token"));
            if (csrf.isString()) {
                m_csrfToken = csrf.toString();
                if (m_services.keychain)
                    m_services.keychain->save(csrfTokenKey, *m_csrfToken);
            }
            // It is awaited, so login and registerAccount finish only once the workspace has
            // loaded or failed.
            co_await bootstrap();
            co_return;
        }
    }
    setAuthError(extractApiError(answer->body));
}

// A failed or lost logout request does not stop the local sign-out.
QCoro::Task<> ZorvikStore::logout()
{
    QPointer<ZorvikStore> self(this);
    leaveVoiceRoom();
    // Sent while both tokens are still in place; whatever comes back, the local sign-out follows.
    co_await requestRaw(QStringLiteral("POST"), QStringLiteral("/api/auth/logout"), QJsonObject{});
    if (!self)
        co_return;

    disconnectWebSocket();
    // The generation is raised after the logout request returns, so its own answer is not
    // affected. Any later answer to an old request is dropped.
    ++m_sessionGeneration;
    m_sessionToken.reset();
    m_csrfToken.reset();
    if (m_services.keychain) {
        m_services.keychain->remove(sessionTokenKey);
        m_services.keychain->remove(csrfTokenKey);
    }
    if (m_services.cache)
        m_services.cache->clearWorkspace();

    setIsAuthenticated(false);
    clearAccountState();
}

void ZorvikStore::clearAccountState()
{
    // What the next person to sign in on this computer must not see. The theme, registrationOpen,
    // isBootstrapping and a parked invite stay.
    setMe(std::nullopt);
    setServers({});
    setDms({});
    setFriends({});
    setMessages({});
    setActiveServerId(std::nullopt);
    setActiveChannelId(std::nullopt);
    setComposerText(QString());
    setReplyTarget(std::nullopt);
    setEditingTarget(std::nullopt);
    setPendingAttachments({});
    setTypingUsers({});
    setPinnedMessages({});
    setSearchResults({});
    setServerMembers({});
    setDiscoverServers({});
    setVoiceRooms({});
    setIncomingCallChannelId(std::nullopt);
    setIncomingCallTitle(QString());
    setLightboxUrl(std::nullopt);
    setHasMoreMessages(false);
}

QString ZorvikStore::normalizeInviteCode(const QString& text, const QString& apiBase)
{
    QString code = text.trimmed();
    code.remove(apiBase + QStringLiteral("/invite/"));
    code.remove(QStringLiteral("zorvik://invite/"));
    code.remove(QStringLiteral("/invite/"));
    qsizetype begin = 0;
    qsizetype end = code.size();
    // Only slashes and plain spaces are stripped, and only at the ends.
    const auto isTrimmed = [](QChar c) { return c == u'/' || c == u' '; };
    while (begin < end && isTrimmed(code[begin]))
        ++begin;
    while (end > begin && isTrimmed(code[end - 1]))
        --end;
    return code.mid(begin, end - begin);
}

QCoro::Task<> ZorvikStore::joinInvite(QString text)
{
    // An empty or all-slash input ends here without a request.
    const QString code = normalizeInviteCode(text, m_endpoints.apiBase);
    if (code.isEmpty())
        co_return;

    const QJsonObject body;
    // pathSegment keeps a "/", "?" or "#" inside the code within one segment of the join path.
    const auto response = co_await performAction<ServerResp>(
        QStringLiteral("POST"), QStringLiteral("/api/invites/") + pathSegment(code) + QStringLiteral("/join"),
        body);
    if (!response)
        co_return;
    const ZorvikServer& server = response->server;
    // The joined server is added and made active before the toast is shown.
    putJoinedServer(server);
    selectServer(server);
    showToast(QStringLiteral("Server ") + server.name + QStringLiteral(" beigetreten."));
}
