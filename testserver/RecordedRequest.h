#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>

// One HTTP request as it arrived on the wire.
struct RecordedRequest
{
    QString method;                               // "GET", "POST", ...
    QString path;                                 // raw, still percent-encoded, without the query
    QString query;                                // raw text after '?', "" when none
    QList<QPair<QByteArray, QByteArray>> headers; // in received order, names as sent
    QByteArray body;

    QByteArray header(const QByteArray& name) const; // case-insensitive, "" when absent
    bool hasHeader(const QByteArray& name) const;

    QString decodedPath() const;  // the path with its percent escapes decoded
    QJsonObject jsonBody() const; // the body as a JSON object, empty when it is none
    QString bearerToken() const;  // the token of "Authorization: Bearer <token>", "" when absent

    static QString bearerToken(const QByteArray& authorization);
};
