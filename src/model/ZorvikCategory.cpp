/*
 * Reads and writes a channel category with one field table. id and name must be present and
 * non-null; server_id and position may be missing or null and are left out of toJson when absent.
 */
#include "ZorvikCategory.h"

#include "ZorvikJson.h"

namespace {

const auto fields = std::tuple{
    ZORVIK_JSON_FIELD(ZorvikCategory, id),
    ZORVIK_JSON_FIELD(ZorvikCategory, server_id),
    ZORVIK_JSON_FIELD(ZorvikCategory, name),
    ZORVIK_JSON_FIELD(ZorvikCategory, position),
};

} // namespace

bool ZorvikCategory::readJson(const QJsonValue& value, ZorvikCategory& out)
{
    return ZorvikJson::readRecord(value, out, fields);
}

std::optional<ZorvikCategory> ZorvikCategory::fromJson(const QJsonValue& value)
{
    return ZorvikJson::fromJson<ZorvikCategory>(value);
}

QJsonObject ZorvikCategory::toJson() const
{
    return ZorvikJson::writeRecord(*this, fields);
}
