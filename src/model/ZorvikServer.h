/*
 * A server with its categories, channels and roles, plus per-channel unread and mention counts
 * keyed by channel id string. The counts come as two optional maps, and the total methods add them
 * up. toJson writes the same fields that fromJson reads.
 */
#pragma once

#include "ZorvikCategory.h"
#include "ZorvikChannel.h"
#include "ZorvikRole.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <QtGlobal>
#include <optional>

namespace ZorvikJson {
struct Access;
}

// A server (community) the signed-in user belongs to.
struct ZorvikServer
{
    QString id{};
    QString name{};
    std::optional<QString> description{};
    std::optional<QString> icon_url{};
    std::optional<QString> banner_color{};
    std::optional<QString> owner_id{};
    std::optional<bool> is_public{};
    std::optional<qint64> member_count{};
    std::optional<qint64> my_permissions{};
    // Not optional, unlike roles: an absent list and an empty one look the same here.
    QList<ZorvikCategory> categories{};
    QList<ZorvikChannel> channels{};
    std::optional<QList<ZorvikRole>> roles{};
    // Keyed by a channel's id string, with one count per channel.
    std::optional<QMap<QString, qint64>> unread_by_channel{};
    std::optional<QMap<QString, qint64>> mentions_by_channel{};

    static std::optional<ZorvikServer> fromJson(const QJsonValue& value);
    QJsonObject toJson() const;

    qint64 totalUnread() const;
    qint64 totalMentions() const;
    QString initials() const;

    bool operator==(const ZorvikServer&) const = default;

private:
    friend struct ZorvikJson::Access;
    static bool readJson(const QJsonValue& value, ZorvikServer& out);
};
