/*
 * unread_count and last_activity_at accept only JSON integers within qint64. participants reads as
 * an empty list from [], but as absent from null or a missing key.
 */
#pragma once

#include "ZorvikUser.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QtGlobal>
#include <optional>

namespace ZorvikJson {
struct Access;
}

// A direct-message conversation; its id doubles as the channel id of its messages.
struct ZorvikDm
{
    QString id{};
    QString type{};
    QString name{};
    std::optional<ZorvikUser> recipient{};
    std::optional<QList<ZorvikUser>> participants{};
    std::optional<qint64> unread_count{};
    std::optional<QString> last_message_preview{};
    std::optional<qint64> last_activity_at{};

    static std::optional<ZorvikDm> fromJson(const QJsonValue& value);
    QJsonObject toJson() const;

    bool operator==(const ZorvikDm&) const = default;

private:
    friend struct ZorvikJson::Access;
    static bool readJson(const QJsonValue& value, ZorvikDm& out);
};
