/*
 * Reads and writes a conversation, in which id, type and name are required. recipient and
 * participants are ZorvikUser records read by the same strict reader, so one bad participant fails
 * the whole conversation.
 */
#include "ZorvikDm.h"

#include "ZorvikJson.h"

namespace {

const auto fields = std::tuple{
    ZORVIK_JSON_FIELD(ZorvikDm, id),
    ZORVIK_JSON_FIELD(ZorvikDm, type),
    ZORVIK_JSON_FIELD(ZorvikDm, name),
    ZORVIK_JSON_FIELD(ZorvikDm, recipient),
    ZORVIK_JSON_FIELD(ZorvikDm, participants),
    ZORVIK_JSON_FIELD(ZorvikDm, unread_count),
    ZORVIK_JSON_FIELD(ZorvikDm, last_message_preview),
    ZORVIK_JSON_FIELD(ZorvikDm, last_activity_at),
};

} // namespace

bool ZorvikDm::readJson(const QJsonValue& value, ZorvikDm& out)
{
    return ZorvikJson::readRecord(value, out, fields);
}

std::optional<ZorvikDm> ZorvikDm::fromJson(const QJsonValue& value)
{
    return ZorvikJson::fromJson<ZorvikDm>(value);
}

QJsonObject ZorvikDm::toJson() const
{
    return ZorvikJson::writeRecord(*this, fields);
}
