/*
 * Header lookup, path decoding, JSON body parsing and bearer token extraction over a request
 * stored as received.
 */
#include "RecordedRequest.h"

#include <QJsonDocument>
#include <QUrl>

QByteArray RecordedRequest::header(const QByteArray& name) const
{
    // When a name repeats, the first header received wins.
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

bool RecordedRequest::hasHeader(const QByteArray& name) const
{
    for (const auto& entry : headers) {
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString RecordedRequest::decodedPath() const
{
    // Decodes the whole path, so "%2F" becomes a real slash here, unlike in per-segment routing.
    return QUrl::fromPercentEncoding(path.toUtf8());
}

QJsonObject RecordedRequest::jsonBody() const
{
    return QJsonDocument::fromJson(body).object();
}

QString RecordedRequest::bearerToken() const
{
    return bearerToken(header("Authorization"));
}

QString RecordedRequest::bearerToken(const QByteArray& value)
{
    const QByteArray prefix = "Bearer ";
    // The prefix match is case-sensitive and needs the single space, so "bearer abc" gives an
    // empty token.
    if (!value.startsWith(prefix))
        return {};
    return QString::fromUtf8(value.mid(prefix.size()));
}
