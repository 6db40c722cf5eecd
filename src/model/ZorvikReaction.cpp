/*
 * Reads a reaction summary through the shared ZorvikJson helpers. The fields tuple names emoji,
 * count, me and users, and it is the only list readRecord fills from the JSON record.
 */
#include "ZorvikReaction.h"

#include "ZorvikJson.h"

namespace {

const auto fields = std::tuple{
    ZORVIK_JSON_FIELD(ZorvikReaction, emoji),
    ZORVIK_JSON_FIELD(ZorvikReaction, count),
    ZORVIK_JSON_FIELD(ZorvikReaction, me),
    ZORVIK_JSON_FIELD(ZorvikReaction, users),
};

} // namespace

bool ZorvikReaction::readJson(const QJsonValue& value, ZorvikReaction& out)
{
    return ZorvikJson::readRecord(value, out, fields);
}

std::optional<ZorvikReaction> ZorvikReaction::fromJson(const QJsonValue& value)
{
    return ZorvikJson::fromJson<ZorvikReaction>(value);
}
