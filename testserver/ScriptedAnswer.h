#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>

// What the server sends back for one request.
struct ScriptedAnswer
{
    int status = 200;
    QByteArray body; // sent as is
    QByteArray contentType = "application/json";
    int delayMs = 0;                              // answer later; never blocks the server thread
    QList<QPair<QByteArray, QByteArray>> headers; // extra response headers (e.g. "Location")
    bool cutOff = false; // announce the whole body, send half of it and drop the connection
    bool reset = false;  // read the whole request, answer nothing and reset the connection (RST)

    static ScriptedAnswer json(int status, const QJsonObject& body);
    static ScriptedAnswer error(int status, const QString& text); // {"error": text}
    static ScriptedAnswer notSignedIn();                          // 401 for a missing or ended session
};
