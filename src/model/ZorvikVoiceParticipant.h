/*
 * A participant in a voice room: who they are plus their mute, deafen, video, screen and speaking
 * state. Some flags are plain bools; others are optional, so they can stay empty when the record
 * lacks them.
 */
#pragma once

#include <QJsonValue>
#include <QString>
#include <optional>

namespace ZorvikJson {
struct Access;
}

// A member of a voice room.
struct ZorvikVoiceParticipant
{
    QString user_id{};
    QString username{};
    QString display_name{};
    std::optional<QString> avatar_url{};
    std::optional<QString> banner_color{};
    std::optional<QString> platform_role{};
    bool muted{};
    bool deafened{};
    std::optional<bool> video{};
    std::optional<bool> screen{};
    bool speaking{};
    std::optional<bool> native_audio{};

    static std::optional<ZorvikVoiceParticipant> fromJson(const QJsonValue& value);

    // Identity is the user, so one user appears at most once under this id.
    const QString& id() const { return user_id; }

    bool operator==(const ZorvikVoiceParticipant&) const = default;

private:
    friend struct ZorvikJson::Access;
    static bool readJson(const QJsonValue& value, ZorvikVoiceParticipant& out);
};
