#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QtGlobal>
#include <optional>

namespace ZorvikJson {
struct Access;
}

// A text or voice channel; messages, read marks, typing notices and voice rooms are keyed by its id.
struct ZorvikChannel
{
    QString id{};
    std::optional<QString> server_id{};
    std::optional<QString> category_id{};
    QString type{};
    QString name{};
    std::optional<QString> topic{};
    std::optional<qint64> bitrate_kbps{};
    std::optional<qint64> user_limit{};
    std::optional<bool> read_only{};
    std::optional<qint64> position{};

    static std::optional<ZorvikChannel> fromJson(const QJsonValue& value);
    QJsonObject toJson() const;

    bool operator==(const ZorvikChannel&) const = default;

private:
    friend struct ZorvikJson::Access;
    static bool readJson(const QJsonValue& value, ZorvikChannel& out);
};
