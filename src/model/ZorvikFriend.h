/*
 * Nine fields are copied by asUser, and relationship is a required text. An entry without it, or
 * with it null, fails, and that failure fails the list being read.
 */
#pragma once

#include "ZorvikUser.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <optional>

namespace ZorvikJson {
struct Access;
}

// An entry of the friends list: a friend or a pending request in either direction.
struct ZorvikFriend
{
    QString id{};
    QString username{};
    QString display_name{};
    std::optional<QString> avatar_url{};
    std::optional<QString> banner_color{};
    std::optional<QString> status{};
    std::optional<QString> custom_status{};
    std::optional<QString> platform_role{};
    std::optional<bool> online{};
    QString relationship{};

    static std::optional<ZorvikFriend> fromJson(const QJsonValue& value);
    QJsonObject toJson() const;

    // The result carries no relationship.
    ZorvikUser asUser() const;

    bool operator==(const ZorvikFriend&) const = default;

private:
    friend struct ZorvikJson::Access;
    static bool readJson(const QJsonValue& value, ZorvikFriend& out);
};
