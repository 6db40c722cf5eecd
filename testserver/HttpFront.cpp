/*
 * Connects QAbstractHttpServer to a single handler function. Each request is copied into a
 * RecordedRequest and passed on together with a flag for WebSocket upgrades and a guarded socket
 * pointer. Answers do not go through Qt's response classes: send builds the status line and
 * headers by hand. send can also drop the connection with a reset, or stop halfway through the
 * body, so clients can be tested against broken connections.
 */
#include "HttpFront.h"

#include <QHash>
#include <QHttpServerRequest>
#include <QMetaEnum>

#include <sys/socket.h>

namespace {

QByteArray reasonPhrase(int status)
{
    // Only these codes have phrases. Any other status still gets a status line with the fallback
    // phrase, so 418 becomes "HTTP/1.1 418 Status".
    static const QHash<int, QByteArray> phrases{{200, "OK"},
                                                {201, "Created"},
                                                {204, "No Content"},
                                                {301, "Moved Permanently"},
                                                {302, "Found"},
                                                {303, "See Other"},
                                                {307, "Temporary Redirect"},
                                                {308, "Permanent Redirect"},
                                                {400, "Bad Request"},
                                                {401, "Unauthorized"},
                                                {403, "Forbidden"},
                                                {404, "Not Found"},
                                                {405, "Method Not Allowed"},
                                                {409, "Conflict"},
                                                {429, "Too Many Requests"},
                                                {500, "Internal Server Error"},
                                                {502, "Bad Gateway"},
                                                {503, "Service Unavailable"}};
    return phrases.value(status, "Status");
}

RecordedRequest toRecord(const QHttpServerRequest& request)
{
    const QMetaEnum methods = QMetaEnum::fromType<QHttpServerRequest::Method>();
    RecordedRequest record;
    // The method enum's key name, such as Get, is upper-cased to the wire form "GET".
    record.method = QString::fromLatin1(methods.valueToKey(int(request.method()))).toUpper();
    // Path and query keep their percent-encoding, so route matching and query parsing see the
    // request as it was sent.
    record.path = request.url().path(QUrl::FullyEncoded);
    record.query = request.url().query(QUrl::FullyEncoded);
    record.headers = request.headers();
    record.body = request.body();
    return record;
}

} // namespace

HttpFront::HttpFront(Handler handler, QObject* parent)
    : QAbstractHttpServer(parent), m_handler(std::move(handler))
{}

void HttpFront::send(QTcpSocket* socket, const ScriptedAnswer& answer)
{
    // Nothing is written to a socket that is gone or no longer connected. This lets a delayed
    // answer arrive after the client has left without doing anything.
    if (!socket || socket->state() != QAbstractSocket::ConnectedState)
        return;
    QByteArray head =
        "HTTP/1.1 " + QByteArray::number(answer.status) + ' ' + reasonPhrase(answer.status) + "\r\n";
    if (!answer.contentType.isEmpty())
        head += "Content-Type: " + answer.contentType + "\r\n";
    // Content-Length is always the full body size, even when cutOff sends less. A 10-byte body
    // announces 10 bytes but only 5 arrive, so the client sees a truncated response.
    head += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
    // Scripted headers are written after Content-Type and Content-Length, exactly as given.
    for (const auto& [name, value] : answer.headers)
        head += name + ": " + value + "\r\n";
    // On a reset the head built above is never sent: the client gets no bytes at all, only the
    // reset.
    if (answer.reset) {
        // A zero linger time makes the close send RST instead of FIN, as a crashing peer or proxy would.
        const linger abortive{1, 0};
        ::setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
        socket->abort();
        return;
    }
    if (answer.cutOff) {
        socket->write(head + "\r\n" + answer.body.left(answer.body.size() / 2));
        // flush pushes the partial bytes out before the close begins, so the client receives half
        // a body rather than nothing.
        socket->flush();
        socket->disconnectFromHost();
        return;
    }
    // The full answer is written and the socket is not closed here.
    socket->write(head + "\r\n" + answer.body);
}

bool HttpFront::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket)
{
    // The Upgrade header is compared without regard to case, so "WebSocket" and "websocket" both
    // count as an upgrade.
    const bool upgrade = request.value("Upgrade").compare("websocket", Qt::CaseInsensitive) == 0;
    // The socket is wrapped in a QPointer so that a handler answering later finds it null once Qt
    // has destroyed the socket.
    const bool accepted = m_handler(toRecord(request), upgrade, QPointer<QTcpSocket>(socket));
    // Returning false on an upgrade makes Qt close the connection after our answer.
    return upgrade ? accepted : true;
}

void HttpFront::missingHandler(const QHttpServerRequest&, QTcpSocket*)
{
    // Only refused upgrades end up here, and they have been answered already.
}
