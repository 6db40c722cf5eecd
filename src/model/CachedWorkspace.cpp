/*
 * Reads and writes the offline snapshot through one field table, so what toJson writes, in table
 * order, has the shape fromJson reads back.
 */
#include "CachedWorkspace.h"

#include "ZorvikJson.h"

namespace {

const auto fields = std::tuple{
    ZORVIK_JSON_FIELD(CachedWorkspace, user),
    ZORVIK_JSON_FIELD(CachedWorkspace, servers),
    ZORVIK_JSON_FIELD(CachedWorkspace, dms),
    ZORVIK_JSON_FIELD(CachedWorkspace, friends),
};

} // namespace

bool CachedWorkspace::readJson(const QJsonValue& value, CachedWorkspace& out)
{
    return ZorvikJson::readRecord(value, out, fields);
}

std::optional<CachedWorkspace> CachedWorkspace::fromJson(const QJsonValue& value)
{
    return ZorvikJson::fromJson<CachedWorkspace>(value);
}

// Every member is required, so each is always written; an empty list is written as [].
QJsonObject CachedWorkspace::toJson() const
{
    return ZorvikJson::writeRecord(*this, fields);
}
