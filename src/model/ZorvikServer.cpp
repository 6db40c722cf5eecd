/*
 * Reads and writes a server record through one fields tuple and derives summary values from it.
 * totalUnread and totalMentions add up the per-channel maps, and initials is derived from name.
 * Because readJson and toJson share the tuple, every listed member, nested categories, channels
 * and roles included, travels in both directions.
 */
#include "ZorvikServer.h"

#include "ZorvikInitials.h"
#include "ZorvikJson.h"

namespace {

const auto fields = std::tuple{
    ZORVIK_JSON_FIELD(ZorvikServer, id),
    ZORVIK_JSON_FIELD(ZorvikServer, name),
    ZORVIK_JSON_FIELD(ZorvikServer, description),
    ZORVIK_JSON_FIELD(ZorvikServer, icon_url),
    ZORVIK_JSON_FIELD(ZorvikServer, banner_color),
    ZORVIK_JSON_FIELD(ZorvikServer, owner_id),
    ZORVIK_JSON_FIELD(ZorvikServer, is_public),
    ZORVIK_JSON_FIELD(ZorvikServer, member_count),
    ZORVIK_JSON_FIELD(ZorvikServer, my_permissions),
    ZORVIK_JSON_FIELD(ZorvikServer, categories),
    ZORVIK_JSON_FIELD(ZorvikServer, channels),
    ZORVIK_JSON_FIELD(ZorvikServer, roles),
    ZORVIK_JSON_FIELD(ZorvikServer, unread_by_channel),
    ZORVIK_JSON_FIELD(ZorvikServer, mentions_by_channel),
};

} // namespace

bool ZorvikServer::readJson(const QJsonValue& value, ZorvikServer& out)
{
    return ZorvikJson::readRecord(value, out, fields);
}

std::optional<ZorvikServer> ZorvikServer::fromJson(const QJsonValue& value)
{
    return ZorvikJson::fromJson<ZorvikServer>(value);
}

QJsonObject ZorvikServer::toJson() const
{
    return ZorvikJson::writeRecord(*this, fields);
}

namespace {

// An absent map and an empty map both give 0. Example: {"a": 3, "b": 5} sums to 8.
qint64 sum(const std::optional<QMap<QString, qint64>>& counts)
{
    // Wrapping addition: absurd counts from a server must not be undefined behaviour.
    quint64 total = 0;
    if (counts) {
        for (const qint64 n : *counts)
            total += quint64(n);
    }
    // Unsigned addition wraps instead of overflowing. Converting back gives the signed value of
    // the wrapped total.
    return qint64(total);
}

} // namespace

qint64 ZorvikServer::totalUnread() const
{
    return sum(unread_by_channel);
}

qint64 ZorvikServer::totalMentions() const
{
    return sum(mentions_by_channel);
}

// Built from name alone; description and other fields play no part.
QString ZorvikServer::initials() const
{
    return zorvikInitials(name);
}
