#pragma once

#include <QJsonValue>
#include <QString>
#include <optional>

namespace ZorvikJson {
struct Access;
}

// The message that a message answers; its id is data, not an identity.
struct ZorvikReplyRef
{
    QString id{};
    std::optional<QString> content{};
    std::optional<QString> author_name{};

    static std::optional<ZorvikReplyRef> fromJson(const QJsonValue& value);

    bool operator==(const ZorvikReplyRef&) const = default;

private:
    friend struct ZorvikJson::Access;
    static bool readJson(const QJsonValue& value, ZorvikReplyRef& out);
};
