/*
 * A server role. Unlike most records in this model it can be turned back into JSON with toJson.
 * The optional color, position and permissions stay empty when the record lacks them.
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

// A role of a server.
struct ZorvikRole
{
    QString id{};
    QString name{};
    std::optional<QString> color{};
    std::optional<qint64> position{};
    std::optional<qint64> permissions{};

    static std::optional<ZorvikRole> fromJson(const QJsonValue& value);
    QJsonObject toJson() const;

    bool operator==(const ZorvikRole&) const = default;

private:
    friend struct ZorvikJson::Access;
    static bool readJson(const QJsonValue& value, ZorvikRole& out);
};
