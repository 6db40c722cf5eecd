#pragma once

// The request patterns the store's loads and actions share. Included by the store's sources only.

#include "ZorvikStore.h"

#include <QPointer>

// An action's answer counts when its status is 200 to 299.
inline bool isAcceptedStatus(int status)
{
    return status >= 200 && status <= 299;
}

// For an action whose answer carries nothing the store reads.
struct NoAnswerRecord
{
    static std::optional<NoAnswerRecord> decode(const QByteArray&) { return NoAnswerRecord{}; }
};

template <typename Response> QCoro::Task<std::optional<Response>> ZorvikStore::loadRecord(QString path)
{
    QPointer<ZorvikStore> self(this);
    const auto answer = co_await requestRaw(QStringLiteral("GET"), path);
    if (!self || !answer || answer->status != 200)
        co_return std::nullopt;
    co_return Response::decode(answer->body);
}

template <typename Response>
QCoro::Task<std::optional<Response>> ZorvikStore::performAction(QString method, QString path,
                                                                QJsonObject body)
{
    QPointer<ZorvikStore> self(this);
    const auto answer = co_await requestRaw(method, path, body);
    if (!self || !answer)
        co_return std::nullopt;
    auto response = isAcceptedStatus(answer->status) ? Response::decode(answer->body) : std::nullopt;
    if (!response)
        showToast(extractApiError(answer->body));
    co_return response;
}
