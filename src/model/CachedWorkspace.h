/*
 * Unlike the bootstrap answer, every member here is plain, so a stored snapshot that lacks any of
 * the four keys, or holds null in one, fails to read as a whole.
 */
#pragma once

#include "ZorvikDm.h"
#include "ZorvikFriend.h"
#include "ZorvikServer.h"
#include "ZorvikUser.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <optional>

namespace ZorvikJson {
struct Access;
}

// The offline snapshot shown at start-up before the first bootstrap answer.
struct CachedWorkspace
{
    ZorvikUser user{};
    QList<ZorvikServer> servers{};
    QList<ZorvikDm> dms{};
    QList<ZorvikFriend> friends{};

    static std::optional<CachedWorkspace> fromJson(const QJsonValue& value);
    QJsonObject toJson() const;

    bool operator==(const CachedWorkspace&) const = default;

private:
    friend struct ZorvikJson::Access;
    static bool readJson(const QJsonValue& value, CachedWorkspace& out);
};
