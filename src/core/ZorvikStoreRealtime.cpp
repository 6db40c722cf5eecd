#include "ZorvikStore.h"

#include <QJsonDocument>
#include <QNetworkRequest>
#include <QTimer>
#include <QWebSocket>

namespace {

constexpr int handshakeTimeoutMs = 60000;

} // namespace

void ZorvikStore::setUpRealtimeTimers()
{
    m_wsPingTimer = new QTimer(this);
    m_wsPingTimer->setInterval(m_services.durations.keepAlive);
    connect(m_wsPingTimer, &QTimer::timeout, this, [this] {
        sendWs(QJsonObject{{QStringLiteral("type"), QStringLiteral("ping")}});
    });

    m_reconnectTimer = new QTimer(this);
    m_reconnectTimer->setSingleShot(true);
    m_reconnectTimer->setTimerType(Qt::PreciseTimer);
    m_reconnectTimer->setInterval(m_services.durations.reconnectDelay);
    connect(m_reconnectTimer, &QTimer::timeout, this, &ZorvikStore::reconnectNow);

    m_voiceRejoinTimer = new QTimer(this);
    m_voiceRejoinTimer->setSingleShot(true);
    m_voiceRejoinTimer->setTimerType(Qt::PreciseTimer);
    m_voiceRejoinTimer->setInterval(m_services.durations.voiceRejoinDelay);
    connect(m_voiceRejoinTimer, &QTimer::timeout, this, [this] {
        // Only if the user is still signed in and still in the same room: a user who left or
        // signed out meanwhile must not have the microphone switched back on.
        const std::optional<QString> room = std::exchange(m_voiceRejoinChannelId, std::nullopt);
        if (m_isAuthenticated && room && m_connectedVoiceChannelId == room)
            joinVoiceRoom(*room);
    });
}

void ZorvikStore::connectWebSocket()
{
    disconnectWebSocket();
    if (!m_sessionToken)
        return;
    const QUrl url(m_endpoints.wsUrl, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty())
        return;

    QNetworkRequest request(url);
    request.setRawHeader("Authorization", "Bearer " + m_sessionToken->toUtf8());
    request.setRawHeader("Origin", m_endpoints.apiBase.toUtf8());

    auto* socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    m_webSocket = socket;
    m_wsOutbox.clear();

    // Qt has no handshake time-out of its own.
    auto* handshake = new QTimer(socket);
    handshake->setSingleShot(true);
    connect(handshake, &QTimer::timeout, socket, [socket] { socket->abort(); });
    handshake->start(handshakeTimeoutMs);

    connect(socket, &QWebSocket::connected, this, [this, socket, handshake] {
        handshake->stop();
        if (m_webSocket != socket)
            return;
        // Qt drops text sent before the handshake completes; what was sent meanwhile goes out now.
        const QStringList outbox = std::exchange(m_wsOutbox, {});
        for (const QString& text : outbox)
            socket->sendTextMessage(text);
    });
    connect(socket, &QWebSocket::textMessageReceived, this, [this, socket](const QString& text) {
        if (m_webSocket != socket)
            return;
        setConnectionOnline(true);
        handleWsEvent(text.toUtf8());
    });
    connect(socket, &QWebSocket::binaryMessageReceived, this, [this, socket](const QByteArray&) {
        if (m_webSocket != socket)
            return;
        setConnectionOnline(true);
    });
    // Qt reports every failure, and also our own close, as disconnected; only the current socket counts.
    connect(socket, &QWebSocket::disconnected, this, [this, socket] {
        if (m_webSocket != socket)
            return;
        // The failed socket stays until the reconnect replaces it, but is never listened to again.
        disconnect(socket, nullptr, this, nullptr);
        m_wsOutbox.clear();
        setConnectionOnline(false);
        scheduleReconnect();
    });

    socket->open(request);
    m_wsPingTimer->start();
}

void ZorvikStore::cancelVoiceRejoin()
{
    m_voiceRejoinTimer->stop();
    m_voiceRejoinChannelId.reset();
}

void ZorvikStore::disconnectWebSocket()
{
    m_wsPingTimer->stop();
    m_reconnectTimer->stop();
    cancelVoiceRejoin();
    if (QWebSocket* socket = m_webSocket) {
        m_webSocket = nullptr;
        m_wsOutbox.clear();
        disconnect(socket, nullptr, this, nullptr);
        socket->close(QWebSocketProtocol::CloseCodeGoingAway);
        socket->deleteLater();
    }
    setConnectionOnline(false);
}

void ZorvikStore::scheduleReconnect()
{
    if (!m_isAuthenticated || m_reconnectTimer->isActive())
        return;
    m_reconnectTimer->start();
}

void ZorvikStore::reconnectNow()
{
    if (!m_isAuthenticated)
        return;
    connectWebSocket();
    if (m_connectedVoiceChannelId) {
        m_voiceRejoinChannelId = m_connectedVoiceChannelId;
        m_voiceRejoinTimer->start();
    }
}

void ZorvikStore::sendWs(const QJsonObject& message)
{
    QWebSocket* socket = m_webSocket;
    if (!socket)
        return;
    const QString text = QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact));
    switch (socket->state()) {
    case QAbstractSocket::ConnectedState:
        socket->sendTextMessage(text);
        break;
    case QAbstractSocket::ConnectingState:
    case QAbstractSocket::HostLookupState:
        m_wsOutbox.append(text);
        break;
    default:
        // A failed connection takes nothing; the reconnect starts afresh.
        break;
    }
}
