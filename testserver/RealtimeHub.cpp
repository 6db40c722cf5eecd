/*
 * Adopts every WebSocket the HTTP server upgrades, greets it with an event built from its
 * handshake token, records each JSON object it sends and emits messageArrived. Outgoing events go
 * to all sockets or per socket; sendToUsers maps each token to a session user first. A socket
 * leaves m_clients and is deleted later once it disconnects, so the list can briefly hold sockets
 * that are closing.
 */
#include "RealtimeHub.h"

#include <QAbstractHttpServer>
#include <QJsonDocument>
#include <QWebSocket>

namespace {

QString compact(const QJsonObject& object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

} // namespace

RealtimeHub::RealtimeHub(QAbstractHttpServer& server, Greeting greeting, QObject* parent)
    : QObject(parent), m_server(server), m_greeting(std::move(greeting))
{
    // Nothing is adopted until the server signals, so sockets only enter m_clients through
    // adoptPending.
    connect(&m_server, &QAbstractHttpServer::newWebSocketConnection, this, &RealtimeHub::adoptPending);
}

void RealtimeHub::recordHandshake(const RecordedRequest& request)
{
    m_handshakes.append(request);
}

void RealtimeHub::clearRecords()
{
    m_handshakes.clear();
    m_received.clear();
}

void RealtimeHub::broadcast(const QJsonObject& event)
{
    const QString text = compact(event);
    // The event is serialised once, and the same text goes to every socket in the list.
    for (QWebSocket* socket : std::as_const(m_clients))
        socket->sendTextMessage(text);
}

void RealtimeHub::sendEach(const std::function<std::optional<QJsonObject>(const QString&)>& eventFor,
                           const QWebSocket* except)
{
    for (QWebSocket* socket : std::as_const(m_clients)) {
        if (socket == except)
            continue;
        // The token comes from the socket's own upgrade request, so each socket is identified by
        // how it signed in when it connected.
        const QString token = RecordedRequest::bearerToken(socket->request().rawHeader("Authorization"));
        if (const std::optional<QJsonObject> event = eventFor(token))
            socket->sendTextMessage(compact(*event));
    }
}

void RealtimeHub::sendToUsers(const SessionBook& sessions,
                              const std::function<std::optional<QJsonObject>(const QString&)>& eventFor,
                              const QWebSocket* except)
{
    // A socket whose token has no session gets nothing; a user with two open sockets gets the
    // event on both, because eventFor runs once per socket.
    sendEach(
        [&](const QString& bearerToken) -> std::optional<QJsonObject> {
            const std::optional<SessionBook::Session> session = sessions.find(bearerToken);
            if (!session)
                return std::nullopt;
            return eventFor(session->userId);
        },
        except);
}

int RealtimeHub::clientCount() const
{
    // Only connected sockets count, because closed ones stay in m_clients until their disconnected
    // handler runs.
    return int(std::count_if(m_clients.cbegin(), m_clients.cend(), [](const QWebSocket* socket) {
        return socket->state() == QAbstractSocket::ConnectedState;
    }));
}

void RealtimeHub::closeAll()
{
    // Sockets are not removed here; each one leaves the list through its disconnected handler once
    // the close completes.
    for (QWebSocket* socket : std::as_const(m_clients))
        socket->close(QWebSocketProtocol::CloseCodeGoingAway);
}

void RealtimeHub::adoptPending()
{
    while (m_server.hasPendingWebSocketConnections()) {
        // Takes ownership out of the server's pointer; the loop also ends early if the server
        // hands out no socket.
        QWebSocket* socket = m_server.nextPendingWebSocketConnection().release();
        if (!socket)
            return;
        // Parenting to the hub deletes any sockets still open when the hub itself is destroyed.
        socket->setParent(this);
        m_clients.append(socket);
        connect(socket, &QWebSocket::textMessageReceived, this, [this, socket](const QString& text) {
            const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
            // Text that is not a JSON object, arrays included, is neither recorded nor emitted.
            if (!document.isObject())
                return;
            m_received.append(document.object());
            Q_EMIT messageArrived(socket,
                                  RecordedRequest::bearerToken(socket->request().rawHeader("Authorization")),
                                  document.object());
        });
        // Dropping the socket from the list before deleteLater keeps later sends from touching a
        // socket that is being deleted.
        connect(socket, &QWebSocket::disconnected, this, [this, socket] {
            m_clients.removeOne(socket);
            socket->deleteLater();
        });
        // A handshake without a "Bearer " header gives an empty token, which the greeting receives
        // as it is.
        const QString token = RecordedRequest::bearerToken(socket->request().rawHeader("Authorization"));
        socket->sendTextMessage(compact(m_greeting(token)));
    }
}
