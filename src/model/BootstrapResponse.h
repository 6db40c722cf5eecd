/*
 * Holds the bootstrap answer. Only authenticated is required, so {"authenticated": false} reads
 * with every other field absent, while a missing or null authenticated fails the whole read.
 */
#pragma once

#include "ZorvikDm.h"
#include "ZorvikFriend.h"
#include "ZorvikServer.h"
#include "ZorvikUser.h"
#include "ZorvikVoiceParticipant.h"

#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <optional>

namespace ZorvikJson {
struct Access;
}

// The answer of the bootstrap request: the session state and the whole workspace.
struct BootstrapResponse
{
    bool authenticated{};
    std::optional<bool> registration_open{};
    std::optional<QString> csrf_token{};
    std::optional<ZorvikUser> user{};
    std::optional<QList<ZorvikServer>> servers{};
    std::optional<QList<ZorvikDm>> dms{};
    std::optional<QList<ZorvikFriend>> friends{};
    // Maps each text key to a list of participants. One participant that does not read fails the
    // entire answer, not just its room.
    std::optional<QMap<QString, QList<ZorvikVoiceParticipant>>> voice_rooms{};

    static std::optional<BootstrapResponse> fromJson(const QJsonValue& value);

    bool operator==(const BootstrapResponse&) const = default;

private:
    friend struct ZorvikJson::Access;
    static bool readJson(const QJsonValue& value, BootstrapResponse& out);
};
