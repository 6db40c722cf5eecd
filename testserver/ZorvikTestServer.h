#pragma once

#include "DemoApi.h"
#include "DemoWorkspace.h"
#include "RecordedRequest.h"
#include "ReleaseShelf.h"
#include "ScriptedAnswer.h"
#include "SessionBook.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class HttpFront;
class MessagesApi;
class PictureStreams;
class VoiceRoomsApi;
class QTcpSocket;
class RealtimeHub;

// A local Zorvik server for tests and the run command: in-memory, German demo data, loopback only.
// It runs on the thread that created it; that thread's event loop must run.
class ZorvikTestServer : public QObject
{
    Q_OBJECT
public:
    using RouteHandler = std::function<ScriptedAnswer(const RecordedRequest&)>;

    explicit ZorvikTestServer(QObject* parent = nullptr); // with the German demo data loaded
    ~ZorvikTestServer() override;

    bool start();             // 127.0.0.1, a free port
    bool start(quint16 port); // 127.0.0.1, the given port (0: a free one)
    quint16 port() const { return m_port; }
    QString apiBase() const; // "http://127.0.0.1:<port>"
    QString wsUrl() const;   // "ws://127.0.0.1:<port>/ws"

    // Every HTTP request (also unmatched ones, also the WebSocket upgrade) in arrival order.
    QList<RecordedRequest> requests() const { return m_requests; }
    // Those whose raw or decoded path equals `path`.
    QList<RecordedRequest> requestsTo(const QString& method, const QString& path) const;
    void clearRequests() { m_requests.clear(); }

    // A scripted answer wins over routes and the built-in demo API for that method and decoded path,
    // until clearScripts(). A script for "GET" "/ws" refuses WebSocket handshakes with its answer.
    void script(const QString& method, const QString& path, ScriptedAnswer answer);
    void clearScripts() { m_scripts.clear(); }

    // A custom route, matched like script() but computed per request; it wins over the demo API.
    void route(const QString& method, const QString& path, RouteHandler handler);

    // WebSocket "/ws".
    QList<RecordedRequest> wsHandshakes() const;
    QList<QJsonObject> wsReceived() const;
    void wsBroadcast(const QJsonObject& event); // to every open socket
    int wsClientCount() const;
    void wsCloseAll();     // drop every connection, as a restarting server would
    void clearWsRecords(); // forget recorded handshakes and received messages

    // Demo accounts sign in with their user name and demoPassword().
    QString demoPassword() const { return m_workspace.demoPassword(); }
    void setDemoPassword(const QString& password) { m_workspace.setDemoPassword(password); }
    QString issueSessionFor(const QString& username); // a valid session token, "" for an unknown user
    void setRegistrationOpen(bool open) { m_api.setRegistrationOpen(open); }
    QString createInvite(const QString& serverId) { return m_workspace.createInvite(serverId); }

    DemoWorkspace& workspace() { return m_workspace; }
    // Client releases and their archives.
    ReleaseShelf& releases() { return m_releases; }
    // Endless picture bodies (under "/test-pictures/") whose client has not gone away yet.
    int openPictureStreams() const;

private:
    bool handle(const RecordedRequest& request, bool upgrade, QPointer<QTcpSocket> socket);
    std::optional<ScriptedAnswer> scriptedOrRouted(const RecordedRequest& request) const;
    QJsonObject greeting(const QString& bearerToken) const;
    static QString key(const QString& method, const QString& path);

    DemoWorkspace m_workspace;
    SessionBook m_sessions;
    DemoApi m_api;
    ReleaseShelf m_releases;
    HttpFront* m_front = nullptr;
    RealtimeHub* m_hub = nullptr;
    MessagesApi* m_messages = nullptr;
    VoiceRoomsApi* m_voiceRooms = nullptr;
    PictureStreams* m_pictureStreams = nullptr;
    quint16 m_port = 0;
    QList<RecordedRequest> m_requests;
    QHash<QString, ScriptedAnswer> m_scripts;
    QHash<QString, RouteHandler> m_routes;
};
