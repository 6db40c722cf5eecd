/*
 * Reads and writes a channel with one field table. id, type and name are required; the seven other
 * fields are optional.
 */
#include "ZorvikChannel.h"

#include "ZorvikJson.h"

namespace {

const auto fields = std::tuple{
    ZORVIK_JSON_FIELD(ZorvikChannel, id),           ZORVIK_JSON_FIELD(ZorvikChannel, server_id),
    ZORVIK_JSON_FIELD(ZorvikChannel, category_id),  ZORVIK_JSON_FIELD(ZorvikChannel, type),
    ZORVIK_JSON_FIELD(ZorvikChannel, name),         ZORVIK_JSON_FIELD(ZorvikChannel, topic),
    ZORVIK_JSON_FIELD(ZorvikChannel, bitrate_kbps), ZORVIK_JSON_FIELD(ZorvikChannel, user_limit),
    ZORVIK_JSON_FIELD(ZorvikChannel, read_only),    ZORVIK_JSON_FIELD(ZorvikChannel, position),
};

} // namespace

bool ZorvikChannel::readJson(const QJsonValue& value, ZorvikChannel& out)
{
    return ZorvikJson::readRecord(value, out, fields);
}

std::optional<ZorvikChannel> ZorvikChannel::fromJson(const QJsonValue& value)
{
    return ZorvikJson::fromJson<ZorvikChannel>(value);
}

// Keys are written in table order and absent optionals are left out, so a channel read with
// "topic": null is written back with no topic key.
QJsonObject ZorvikChannel::toJson() const
{
    return ZorvikJson::writeRecord(*this, fields);
}
