/*
 * Reads and writes a server role through one fields tuple. readJson and toJson share that tuple,
 * so any member added to it is both parsed and written back, and the two directions cannot drift
 * apart.
 */
#include "ZorvikRole.h"

#include "ZorvikJson.h"

namespace {

// Order here only sets the order in which members are visited; the layout on each line has no
// meaning.
const auto fields = std::tuple{
    ZORVIK_JSON_FIELD(ZorvikRole, id),          ZORVIK_JSON_FIELD(ZorvikRole, name),
    ZORVIK_JSON_FIELD(ZorvikRole, color),       ZORVIK_JSON_FIELD(ZorvikRole, position),
    ZORVIK_JSON_FIELD(ZorvikRole, permissions),
};

} // namespace

bool ZorvikRole::readJson(const QJsonValue& value, ZorvikRole& out)
{
    return ZorvikJson::readRecord(value, out, fields);
}

std::optional<ZorvikRole> ZorvikRole::fromJson(const QJsonValue& value)
{
    return ZorvikJson::fromJson<ZorvikRole>(value);
}

QJsonObject ZorvikRole::toJson() const
{
    return ZorvikJson::writeRecord(*this, fields);
}
