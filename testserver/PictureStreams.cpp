/*
 * Serves three GET picture paths meant to stress a client: one large PNG is sent whole, and two
 * responses start a PNG with no length and then write zeros until the connection ends. The endless
 * responses are counted in m_open from their start until their socket's first disconnect. The fast
 * response refills on each bytesWritten signal, while the trickle response is timer driven.
 */
#include "PictureStreams.h"

#include "DemoImages.h"
#include "HttpFront.h"

#include <QTimer>

namespace {

constexpr qint64 fastChunk = 64 * 1024;
constexpr qint64 fastBacklog = 256 * 1024; // what may wait in the socket before more is written
constexpr qint64 trickleChunk = 1024;
constexpr int trickleIntervalMs = 20;

} // namespace

PictureStreams::PictureStreams(QObject* parent) : QObject(parent) {}

bool PictureStreams::take(const RecordedRequest& request, const QPointer<QTcpSocket>& socket)
{
    if (request.method != QStringLiteral("GET"))
        return false;
    const QString path = request.decodedPath();
    if (path == QStringLiteral("/test-pictures/huge.png")) {
        // Encoded once, on the first request for the path, and reused for every later one.
        static const QByteArray huge = DemoImages::plainPng(QColor(0x3B, 0xA5, 0x5D), 5000, 5000);
        ScriptedAnswer answer;
        answer.body = huge;
        answer.contentType = "image/png";
        HttpFront::send(socket, answer);
        return true;
    }
    if (path == QStringLiteral("/test-pictures/endless.png")) {
        stream(socket, false);
        return true;
    }
    if (path == QStringLiteral("/test-pictures/trickle.png")) {
        stream(socket, true);
        return true;
    }
    return false;
}

void PictureStreams::stream(const QPointer<QTcpSocket>& socket, bool trickle)
{
    if (!socket || socket->state() != QAbstractSocket::ConnectedState)
        return;
    // The single-shot disconnect connection lowers the count exactly once per stream, however many
    // times the socket signals.
    ++m_open;
    connect(
        socket, &QTcpSocket::disconnected, this, [this] { --m_open; }, Qt::SingleShotConnection);
    socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nConnection: close\r\n\r\n"
                  "\x89PNG\r\n\x1a\n");
    if (trickle) {
        // The timer is a child of the socket, so it stops and is deleted along with the socket.
        auto* timer = new QTimer(socket);
        connect(timer, &QTimer::timeout, socket,
                [s = socket.data()] { s->write(QByteArray(trickleChunk, 0)); });
        timer->start(trickleIntervalMs);
        return;
    }
    // Tops the socket's queue up in 64 KiB chunks until at least 256 KiB wait; from empty, four
    // chunks are written, and if a write drains it to 200 KiB, one more brings it to 264 KiB.
    const auto refill = [s = socket.data()] {
        while (s->bytesToWrite() < fastBacklog)
            s->write(QByteArray(fastChunk, 0));
    };
    connect(socket, &QTcpSocket::bytesWritten, socket, refill);
    refill();
}
