/*
 * Reads a message through a table of eleven keys. Whether a key is required follows its member's
 * type. Nested values such as author and attachments go through the same all-or-nothing reader.
 */
#include "ZorvikMessage.h"

#include "ZorvikJson.h"

namespace {

const auto fields = std::tuple{
    ZORVIK_JSON_FIELD(ZorvikMessage, id),         ZORVIK_JSON_FIELD(ZorvikMessage, channel_id),
    ZORVIK_JSON_FIELD(ZorvikMessage, author),     ZORVIK_JSON_FIELD(ZorvikMessage, reply_to),
    ZORVIK_JSON_FIELD(ZorvikMessage, content),    ZORVIK_JSON_FIELD(ZorvikMessage, attachments),
    ZORVIK_JSON_FIELD(ZorvikMessage, poll),       ZORVIK_JSON_FIELD(ZorvikMessage, reactions),
    ZORVIK_JSON_FIELD(ZorvikMessage, pinned),     ZORVIK_JSON_FIELD(ZorvikMessage, edited_at),
    ZORVIK_JSON_FIELD(ZorvikMessage, created_at),
};

} // namespace

bool ZorvikMessage::readJson(const QJsonValue& value, ZorvikMessage& out)
{
    return ZorvikJson::readRecord(value, out, fields);
}

// Goes through the readJson hook, so messages in a list are filled in place.
std::optional<ZorvikMessage> ZorvikMessage::fromJson(const QJsonValue& value)
{
    return ZorvikJson::fromJson<ZorvikMessage>(value);
}
