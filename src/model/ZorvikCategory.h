/*
 * position reads only from a JSON integer, so 2.5, or a number beyond qint64, fails the whole
 * category instead of being rounded.
 */
#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QtGlobal>
#include <optional>

namespace ZorvikJson {
struct Access;
}

// A category of channels within a server.
struct ZorvikCategory
{
    QString id{};
    std::optional<QString> server_id{};
    QString name{};
    std::optional<qint64> position{};

    static std::optional<ZorvikCategory> fromJson(const QJsonValue& value);
    QJsonObject toJson() const;

    bool operator==(const ZorvikCategory&) const = default;

private:
    friend struct ZorvikJson::Access;
    static bool readJson(const QJsonValue& value, ZorvikCategory& out);
};
