#pragma once

#include <QJsonValue>
#include <QList>
#include <QString>
#include <QtGlobal>
#include <optional>

namespace ZorvikJson {
struct Access;
}

// The summary of one emoji's reactions to a message.
struct ZorvikReaction
{
    QString emoji{};
    qint64 count{};
    bool me{};
    std::optional<QList<QString>> users{};

    static std::optional<ZorvikReaction> fromJson(const QJsonValue& value);

    // Two summaries with the same emoji share an identity.
    const QString& id() const { return emoji; }

    bool operator==(const ZorvikReaction&) const = default;

private:
    friend struct ZorvikJson::Access;
    static bool readJson(const QJsonValue& value, ZorvikReaction& out);
};
