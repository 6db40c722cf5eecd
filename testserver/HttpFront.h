#pragma once

#include "RecordedRequest.h"
#include "ScriptedAnswer.h"

#include <QAbstractHttpServer>
#include <QPointer>
#include <QTcpSocket>
#include <functional>

// The HTTP side of the test server: turns each request into a RecordedRequest and writes answers
// byte for byte, so any status, header and delay can be produced.
class HttpFront final : public QAbstractHttpServer
{
    Q_OBJECT
public:
    // Called for every request. For a WebSocket upgrade, true lets the upgrade go ahead; false means the
    // handler has answered and the connection is closed. Other requests are answered through send(),
    // at once or later (the socket pointer turns null when the client goes away).
    using Handler = std::function<bool(const RecordedRequest&, bool upgrade, QPointer<QTcpSocket>)>;

    explicit HttpFront(Handler handler, QObject* parent = nullptr);

    static void send(QTcpSocket* socket, const ScriptedAnswer& answer);

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    Handler m_handler;
};
