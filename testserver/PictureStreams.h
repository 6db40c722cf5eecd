#pragma once

#include "RecordedRequest.h"

#include <QObject>
#include <QPointer>
#include <QTcpSocket>

// Picture answers that no careful server gives, for testing the client's limits:
//   /test-pictures/endless.png  a PNG body that never ends, sent as fast as the client takes it;
//   /test-pictures/trickle.png  a PNG body that never ends, 1 KiB every 20 ms, never silent for long;
//   /test-pictures/huge.png     a plain 5000 x 5000 RGBA PNG, about 100 KB as a file.
// The two endless bodies carry no length and run until the client closes the connection.
class PictureStreams : public QObject
{
    Q_OBJECT
public:
    explicit PictureStreams(QObject* parent = nullptr);

    // Answers the request when its path is one of the above.
    bool take(const RecordedRequest& request, const QPointer<QTcpSocket>& socket);
    // Endless bodies still being sent.
    int openStreams() const { return m_open; }

private:
    void stream(const QPointer<QTcpSocket>& socket, bool trickle);

    int m_open = 0;
};
