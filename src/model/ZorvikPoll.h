/*
 * A poll: its question, an optional multi flag, a vote total and its options in the order
 * received. Equality is member-wise, so two polls differ if any option differs.
 */
#pragma once

#include "ZorvikPollOption.h"

#include <QJsonValue>
#include <QList>
#include <QString>
#include <QtGlobal>
#include <optional>

namespace ZorvikJson {
struct Access;
}

// A poll carried by a message.
struct ZorvikPoll
{
    QString question{};
    std::optional<bool> multi{};
    qint64 total_votes{};
    QList<ZorvikPollOption> options{};

    static std::optional<ZorvikPoll> fromJson(const QJsonValue& value);

    bool operator==(const ZorvikPoll&) const = default;

private:
    friend struct ZorvikJson::Access;
    static bool readJson(const QJsonValue& value, ZorvikPoll& out);
};
