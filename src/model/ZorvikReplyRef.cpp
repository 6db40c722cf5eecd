/*
 * Reads a reply reference (id, content, author_name) through the shared ZorvikJson record helpers.
 * Only members named in the fields tuple are read from JSON.
 */
#include "ZorvikReplyRef.h"

#include "ZorvikJson.h"

namespace {

const auto fields = std::tuple{
    ZORVIK_JSON_FIELD(ZorvikReplyRef, id),
    ZORVIK_JSON_FIELD(ZorvikReplyRef, content),
    ZORVIK_JSON_FIELD(ZorvikReplyRef, author_name),
};

} // namespace

bool ZorvikReplyRef::readJson(const QJsonValue& value, ZorvikReplyRef& out)
{
    return ZorvikJson::readRecord(value, out, fields);
}

std::optional<ZorvikReplyRef> ZorvikReplyRef::fromJson(const QJsonValue& value)
{
    return ZorvikJson::fromJson<ZorvikReplyRef>(value);
}
