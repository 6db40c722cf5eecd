/*
 * Reads the bootstrap answer with one field table: fromJson goes through the generic reader, which
 * calls the private readJson hook, which hands each key of the object to its field.
 */
#include "BootstrapResponse.h"

#include "ZorvikJson.h"

namespace {

const auto fields = std::tuple{
    ZORVIK_JSON_FIELD(BootstrapResponse, authenticated),
    ZORVIK_JSON_FIELD(BootstrapResponse, registration_open),
    ZORVIK_JSON_FIELD(BootstrapResponse, csrf_token),
    ZORVIK_JSON_FIELD(BootstrapResponse, user),
    ZORVIK_JSON_FIELD(BootstrapResponse, servers),
    ZORVIK_JSON_FIELD(BootstrapResponse, dms),
    ZORVIK_JSON_FIELD(BootstrapResponse, friends),
    ZORVIK_JSON_FIELD(BootstrapResponse, voice_rooms),
};

} // namespace

bool BootstrapResponse::readJson(const QJsonValue& value, BootstrapResponse& out)
{
    return ZorvikJson::readRecord(value, out, fields);
}

// The readJson hook must stay. Without it, the generic record read falls back to calling this
// fromJson, which would recurse.
std::optional<BootstrapResponse> BootstrapResponse::fromJson(const QJsonValue& value)
{
    return ZorvikJson::fromJson<BootstrapResponse>(value);
}
