#pragma once

#include <QJsonValue>
#include <QString>
#include <QtGlobal>
#include <optional>

namespace ZorvikJson {
struct Access;
}

// One answer of a poll; a vote names it by its index.
struct ZorvikPollOption
{
    qint64 index{};
    QString text{};
    qint64 votes{};
    bool voted{};

    static std::optional<ZorvikPollOption> fromJson(const QJsonValue& value);

    qint64 id() const { return index; }

    bool operator==(const ZorvikPollOption&) const = default;

private:
    friend struct ZorvikJson::Access;
    static bool readJson(const QJsonValue& value, ZorvikPollOption& out);
};
