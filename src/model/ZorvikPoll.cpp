/*
 * Reads a poll record through the shared ZorvikJson helpers. The fields tuple is the single list
 * of members that readRecord walks, so a member missing from it is never filled from JSON.
 */
#include "ZorvikPoll.h"

#include "ZorvikJson.h"

namespace {

const auto fields = std::tuple{
    ZORVIK_JSON_FIELD(ZorvikPoll, question),
    ZORVIK_JSON_FIELD(ZorvikPoll, multi),
    ZORVIK_JSON_FIELD(ZorvikPoll, total_votes),
    ZORVIK_JSON_FIELD(ZorvikPoll, options),
};

} // namespace

bool ZorvikPoll::readJson(const QJsonValue& value, ZorvikPoll& out)
{
    return ZorvikJson::readRecord(value, out, fields);
}

std::optional<ZorvikPoll> ZorvikPoll::fromJson(const QJsonValue& value)
{
    return ZorvikJson::fromJson<ZorvikPoll>(value);
}
