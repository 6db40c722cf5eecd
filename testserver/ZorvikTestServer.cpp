/*
 * Runs a loopback HTTP and WebSocket server over an in-memory demo workspace and session book,
 * which all request handlers share by reference. HttpFront hands each parsed request to handle(),
 * which records it and then tries, in order, a scripted answer, a custom route, the "/ws" upgrade,
 * picture streams, endless release bodies, and then the messages, servers, social, release and
 * demo APIs. The first answer found is sent either at once or after its delay. RealtimeHub asks
 * greeting() for the hello that a new WebSocket session receives, built from the session token it
 * carries.
 */
#include "ZorvikTestServer.h"

#include "DemoSeed.h"
#include "HttpFront.h"
#include "MessagesApi.h"
#include "PictureStreams.h"
#include "RealtimeHub.h"
#include "ServersApi.h"
#include "SocialApi.h"
#include "VoiceRoomsApi.h"
#include "WorkspaceView.h"

#include <QDateTime>
#include <QTcpServer>
#include <QTimer>

ZorvikTestServer::ZorvikTestServer(QObject* parent) : QObject(parent), m_api(m_workspace, m_sessions)
{
    // The seed takes the current time, so the demo data is placed relative to when the server
    // starts.
    DemoSeed::fill(m_workspace, QDateTime::currentMSecsSinceEpoch());
    // For each parsed request, HttpFront calls this handler with whether it asks for an upgrade.
    m_front = new HttpFront(
        [this](const RecordedRequest& request, bool upgrade, QPointer<QTcpSocket> socket) {
            return handle(request, upgrade, std::move(socket));
        },
        this);
    m_hub = new RealtimeHub(
        *m_front, [this](const QString& token) { return greeting(token); }, this);
    m_messages = new MessagesApi(m_workspace, m_sessions, *m_hub, this);
    m_voiceRooms = new VoiceRoomsApi(m_workspace, m_sessions, *m_hub, this);
    m_pictureStreams = new PictureStreams(this);
}

ZorvikTestServer::~ZorvikTestServer()
{
    // The sockets go before the state their handlers use.
    delete m_pictureStreams;
    // These deletes are explicit because QObject's destructor, which would delete these children,
    // runs only after members such as m_workspace and m_sessions are gone. Each API goes before
    // m_hub, which it refers to, and m_hub goes before m_front, which it was built over.
    delete m_voiceRooms;
    delete m_messages;
    delete m_hub;
    delete m_front;
}

bool ZorvikTestServer::start()
{
    return start(0);
}

bool ZorvikTestServer::start(quint16 port)
{
    auto* listener = new QTcpServer(this);
    // If listening fails, the listener is removed, the front stays unbound and m_port keeps its
    // old value.
    if (!listener->listen(QHostAddress::LocalHost, port)) {
        delete listener;
        return false;
    }
    m_front->bind(listener);
    // When port 0 was asked for, this reads back the free port the system chose.
    m_port = listener->serverPort();
    return true;
}

QString ZorvikTestServer::apiBase() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

QString ZorvikTestServer::wsUrl() const
{
    return QStringLiteral("ws://127.0.0.1:%1/ws").arg(m_port);
}

QList<RecordedRequest> ZorvikTestServer::requestsTo(const QString& method, const QString& path) const
{
    QList<RecordedRequest> matching;
    for (const RecordedRequest& r : m_requests) {
        // Either form matches, so "/a%20b" is found by both "/a%20b" and "/a b". The method is
        // compared without regard to case.
        const bool samePath = r.path == path || r.decodedPath() == path;
        if (samePath && r.method.compare(method, Qt::CaseInsensitive) == 0)
            matching.append(r);
    }
    return matching;
}

void ZorvikTestServer::script(const QString& method, const QString& path, ScriptedAnswer answer)
{
    // A second script for the same key replaces the first.
    m_scripts.insert(key(method, path), std::move(answer));
}

void ZorvikTestServer::route(const QString& method, const QString& path, RouteHandler handler)
{
    m_routes.insert(key(method, path), std::move(handler));
}

QList<RecordedRequest> ZorvikTestServer::wsHandshakes() const
{
    return m_hub->handshakes();
}

QList<QJsonObject> ZorvikTestServer::wsReceived() const
{
    return m_hub->received();
}

void ZorvikTestServer::wsBroadcast(const QJsonObject& event)
{
    m_hub->broadcast(event);
}

int ZorvikTestServer::wsClientCount() const
{
    return m_hub->clientCount();
}

void ZorvikTestServer::wsCloseAll()
{
    m_hub->closeAll();
}

void ZorvikTestServer::clearWsRecords()
{
    m_hub->clearRecords();
}

int ZorvikTestServer::openPictureStreams() const
{
    return m_pictureStreams->openStreams();
}

QString ZorvikTestServer::issueSessionFor(const QString& username)
{
    const std::optional<QString> userId = m_workspace.userIdFor(username);
    // An unknown user name yields an empty token and opens no session.
    return userId ? m_sessions.open(*userId) : QString();
}

bool ZorvikTestServer::handle(const RecordedRequest& request, bool upgrade, QPointer<QTcpSocket> socket)
{
    // The request is recorded before any matching, so refused and unmatched requests appear as
    // well.
    m_requests.append(request);
    std::optional<ScriptedAnswer> answer = scriptedOrRouted(request);

    if (upgrade) {
        // A handshake is accepted only on "/ws", and only when no script or route claims it.
        if (!answer && request.decodedPath() == QStringLiteral("/ws")) {
            m_hub->recordHandshake(request);
            return true;
        }
        // A refused handshake is answered at once; the connection closes right after.
        HttpFront::send(socket,
                        answer ? *answer : ScriptedAnswer::error(404, QStringLiteral("Nicht gefunden.")));
        return false;
    }

    // Streaming handlers take over the socket themselves, and only when nothing scripted matched.
    if (!answer && m_pictureStreams->take(request, socket))
        return true;
    if (!answer && m_releases.streamEndless(request, socket))
        return true;
    if (!answer)
        answer = m_messages->answer(request);
    if (!answer)
        answer = ServersApi(m_workspace, m_sessions, *m_hub).answer(request);
    if (!answer)
        answer = SocialApi(m_workspace, m_sessions, *m_hub).answer(request);
    if (!answer)
        answer = m_releases.answer(request);
    if (!answer)
        answer = m_api.answer(request);
    if (answer->delayMs <= 0) {
        HttpFront::send(socket, *answer);
        return true;
    }
    // The socket is held as a QPointer and the timer is tied to this, so a closed socket or a
    // destroyed server does not get a late send.
    QTimer::singleShot(answer->delayMs, this,
                       [socket, delayed = *answer] { HttpFront::send(socket, delayed); });
    return true;
}

std::optional<ScriptedAnswer> ZorvikTestServer::scriptedOrRouted(const RecordedRequest& request) const
{
    // Scripts are checked before routes for the same key, and both are matched on the decoded
    // path.
    const QString k = key(request.method, request.decodedPath());
    if (const auto script = m_scripts.constFind(k); script != m_scripts.cend())
        return *script;
    if (const auto route = m_routes.constFind(k); route != m_routes.cend())
        return (*route)(request);
    return std::nullopt;
}

QJsonObject ZorvikTestServer::greeting(const QString& bearerToken) const
{
    QJsonObject hello{{QStringLiteral("type"), QStringLiteral("hello")}};
    // For an unknown token the hello holds only its type.
    if (const std::optional<SessionBook::Session> session = m_sessions.find(bearerToken)) {
        const WorkspaceView view(m_workspace, session->userId);
        hello.insert(QStringLiteral("user"), view.me());
        hello.insert(QStringLiteral("voice_rooms"), view.voiceRooms());
    }
    return hello;
}

QString ZorvikTestServer::key(const QString& method, const QString& path)
{
    // For example, "get" and "/ws" become "GET /ws".
    return method.toUpper() + QLatin1Char(' ') + path;
}
