/*
 * is_member may be missing, so callers see three states (true, false, absent) rather than a
 * default false. A non-bool value such as 1 fails the read.
 */
#pragma once

#include <QJsonValue>
#include <QString>
#include <QtGlobal>
#include <optional>

namespace ZorvikJson {
struct Access;
}

// An entry of the public server directory.
struct ZorvikDiscoverServer
{
    QString id{};
    QString name{};
    std::optional<QString> description{};
    std::optional<QString> icon_url{};
    std::optional<QString> banner_color{};
    std::optional<qint64> member_count{};
    std::optional<bool> is_member{};

    static std::optional<ZorvikDiscoverServer> fromJson(const QJsonValue& value);

    bool operator==(const ZorvikDiscoverServer&) const = default;

private:
    friend struct ZorvikJson::Access;
    static bool readJson(const QJsonValue& value, ZorvikDiscoverServer& out);
};
