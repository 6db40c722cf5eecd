/*
 * Reads a directory entry, in which id and name are required and the five other fields optional.
 * The record has no writer.
 */
#include "ZorvikDiscoverServer.h"

#include "ZorvikJson.h"

namespace {

const auto fields = std::tuple{
    ZORVIK_JSON_FIELD(ZorvikDiscoverServer, id),
    ZORVIK_JSON_FIELD(ZorvikDiscoverServer, name),
    ZORVIK_JSON_FIELD(ZorvikDiscoverServer, description),
    ZORVIK_JSON_FIELD(ZorvikDiscoverServer, icon_url),
    ZORVIK_JSON_FIELD(ZorvikDiscoverServer, banner_color),
    ZORVIK_JSON_FIELD(ZorvikDiscoverServer, member_count),
    ZORVIK_JSON_FIELD(ZorvikDiscoverServer, is_member),
};

} // namespace

bool ZorvikDiscoverServer::readJson(const QJsonValue& value, ZorvikDiscoverServer& out)
{
    return ZorvikJson::readRecord(value, out, fields);
}

// As with the other records, fromJson relies on readJson existing; otherwise the generic read
// would call fromJson back.
std::optional<ZorvikDiscoverServer> ZorvikDiscoverServer::fromJson(const QJsonValue& value)
{
    return ZorvikJson::fromJson<ZorvikDiscoverServer>(value);
}
