#pragma once

#include "RecordedRequest.h"
#include "SessionBook.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <functional>
#include <optional>

class QAbstractHttpServer;
class QWebSocket;

// The "/ws" endpoint: keeps the open sockets, records handshakes and received messages, sends events.
class RealtimeHub final : public QObject
{
    Q_OBJECT
public:
    // Builds the first event a new connection receives, from the bearer token of its handshake.
    using Greeting = std::function<QJsonObject(const QString& bearerToken)>;

    RealtimeHub(QAbstractHttpServer& server, Greeting greeting, QObject* parent = nullptr);

    void recordHandshake(const RecordedRequest& request);
    QList<RecordedRequest> handshakes() const { return m_handshakes; }
    QList<QJsonObject> received() const { return m_received; }
    void clearRecords();

    void broadcast(const QJsonObject& event);
    // Sends every open socket but `except` what `eventFor` builds from its handshake's bearer token.
    void sendEach(const std::function<std::optional<QJsonObject>(const QString& bearerToken)>& eventFor,
                  const QWebSocket* except = nullptr);
    // Sends every open socket of a signed-in user but `except` what `eventFor` builds for that user.
    void sendToUsers(const SessionBook& sessions,
                     const std::function<std::optional<QJsonObject>(const QString& userId)>& eventFor,
                     const QWebSocket* except = nullptr);
    int clientCount() const;
    void closeAll(); // as a server going away would

Q_SIGNALS:
    // A JSON object a socket sent, with the bearer token of that socket's handshake.
    void messageArrived(QWebSocket* from, const QString& bearerToken, const QJsonObject& message);

private:
    void adoptPending();

    QAbstractHttpServer& m_server;
    Greeting m_greeting;
    QList<QWebSocket*> m_clients;
    QList<RecordedRequest> m_handshakes;
    QList<QJsonObject> m_received;
};
