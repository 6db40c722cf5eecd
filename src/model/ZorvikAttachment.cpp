/*
 * Reads an attachment record, in which id, url and name are required and size, mime and kind
 * optional. It also resolves url against an API base into a QUrl.
 */
#include "ZorvikAttachment.h"

#include "ZorvikJson.h"

namespace {

const auto fields = std::tuple{
    ZORVIK_JSON_FIELD(ZorvikAttachment, id),   ZORVIK_JSON_FIELD(ZorvikAttachment, url),
    ZORVIK_JSON_FIELD(ZorvikAttachment, name), ZORVIK_JSON_FIELD(ZorvikAttachment, size),
    ZORVIK_JSON_FIELD(ZorvikAttachment, mime), ZORVIK_JSON_FIELD(ZorvikAttachment, kind),
};

} // namespace

bool ZorvikAttachment::readJson(const QJsonValue& value, ZorvikAttachment& out)
{
    return ZorvikJson::readRecord(value, out, fields);
}

std::optional<ZorvikAttachment> ZorvikAttachment::fromJson(const QJsonValue& value)
{
    return ZorvikJson::fromJson<ZorvikAttachment>(value);
}

std::optional<QUrl> ZorvikAttachment::fullUrl(const QString& apiBase) const
{
    // The prefix test is case-sensitive on purpose; nothing is inserted, trimmed or encoded.
    const bool absolute =
        url.startsWith(QLatin1String("http://")) || url.startsWith(QLatin1String("https://"));
    // A relative url is joined to apiBase with no separator: a path "/f/1" on a base without a
    // trailing slash gives base + "/f/1".
    const QUrl parsed(absolute ? url : apiBase + url, QUrl::StrictMode);
    // A result with no host, such as an empty apiBase joined with a path, yields nullopt.
    if (!parsed.isValid() || parsed.host().isEmpty())
        return std::nullopt;
    return parsed;
}
