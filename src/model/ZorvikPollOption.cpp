/*
 * Reads one poll option through the shared ZorvikJson record helpers. All four members are listed
 * in the fields tuple, so each one is taken from the JSON record and none is left only at its
 * default.
 */
#include "ZorvikPollOption.h"

#include "ZorvikJson.h"

namespace {

const auto fields = std::tuple{
    ZORVIK_JSON_FIELD(ZorvikPollOption, index),
    ZORVIK_JSON_FIELD(ZorvikPollOption, text),
    ZORVIK_JSON_FIELD(ZorvikPollOption, votes),
    ZORVIK_JSON_FIELD(ZorvikPollOption, voted),
};

} // namespace

bool ZorvikPollOption::readJson(const QJsonValue& value, ZorvikPollOption& out)
{
    return ZorvikJson::readRecord(value, out, fields);
}

std::optional<ZorvikPollOption> ZorvikPollOption::fromJson(const QJsonValue& value)
{
    return ZorvikJson::fromJson<ZorvikPollOption>(value);
}
