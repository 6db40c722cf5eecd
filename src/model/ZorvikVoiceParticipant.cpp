/*
 * Reads a voice room participant through the shared ZorvikJson helpers. The fields tuple lists
 * every member of the struct, so each one is filled from JSON.
 */
#include "ZorvikVoiceParticipant.h"

#include "ZorvikJson.h"

namespace {

// The media flags appear here alongside the names. The plain bools and the optional ones are read
// through the same list.
const auto fields = std::tuple{
    ZORVIK_JSON_FIELD(ZorvikVoiceParticipant, user_id),
    ZORVIK_JSON_FIELD(ZorvikVoiceParticipant, username),
    ZORVIK_JSON_FIELD(ZorvikVoiceParticipant, display_name),
    ZORVIK_JSON_FIELD(ZorvikVoiceParticipant, avatar_url),
    ZORVIK_JSON_FIELD(ZorvikVoiceParticipant, banner_color),
    ZORVIK_JSON_FIELD(ZorvikVoiceParticipant, platform_role),
    ZORVIK_JSON_FIELD(ZorvikVoiceParticipant, muted),
    ZORVIK_JSON_FIELD(ZorvikVoiceParticipant, deafened),
    ZORVIK_JSON_FIELD(ZorvikVoiceParticipant, video),
    ZORVIK_JSON_FIELD(ZorvikVoiceParticipant, screen),
    ZORVIK_JSON_FIELD(ZorvikVoiceParticipant, speaking),
    ZORVIK_JSON_FIELD(ZorvikVoiceParticipant, native_audio),
};

} // namespace

bool ZorvikVoiceParticipant::readJson(const QJsonValue& value, ZorvikVoiceParticipant& out)
{
    return ZorvikJson::readRecord(value, out, fields);
}

std::optional<ZorvikVoiceParticipant> ZorvikVoiceParticipant::fromJson(const QJsonValue& value)
{
    return ZorvikJson::fromJson<ZorvikVoiceParticipant>(value);
}
