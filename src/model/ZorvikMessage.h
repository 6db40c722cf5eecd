/*
 * One chat message as the server sends it, built from JSON through fromJson. The std::optional
 * members let a record tell an absent value apart from an empty or zero one. readJson is private
 * and open only to ZorvikJson::Access. Defaulted equality compares every member, down to the
 * nested attachments, poll and reactions.
 */
#pragma once

#include "ZorvikAttachment.h"
#include "ZorvikPoll.h"
#include "ZorvikReaction.h"
#include "ZorvikReplyRef.h"
#include "ZorvikUser.h"

#include <QJsonValue>
#include <QList>
#include <QString>
#include <QtGlobal>
#include <optional>

namespace ZorvikJson {
struct Access;
}

// A message of a server channel or a direct-message conversation.
struct ZorvikMessage
{
    QString id{};
    QString channel_id{};
    ZorvikUser author{};
    std::optional<ZorvikReplyRef> reply_to{};
    QString content{};
    std::optional<QList<ZorvikAttachment>> attachments{};
    std::optional<ZorvikPoll> poll{};
    std::optional<QList<ZorvikReaction>> reactions{};
    std::optional<bool> pinned{};
    std::optional<qint64> edited_at{};
    qint64 created_at{};

    static std::optional<ZorvikMessage> fromJson(const QJsonValue& value);

    bool operator==(const ZorvikMessage&) const = default;

private:
    friend struct ZorvikJson::Access;
    static bool readJson(const QJsonValue& value, ZorvikMessage& out);
};
