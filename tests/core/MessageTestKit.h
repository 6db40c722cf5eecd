#pragma once

// Shared by the message and upload tests: signed-in stores on the demo workspace.
#include "StoreFixture.h"
#include "TestSupport.h"

#include <QCoroTask>
#include <QJsonDocument>

namespace zorvik::test {

// Demo channels: "allgemein" holds more than one page, "willkommen" is read-only for all but Anna.
inline const QString allgemein = QStringLiteral("ch_kaffeeklatsch_allgemein");
inline const QString rezepte = QStringLiteral("ch_kaffeeklatsch_rezepte");
inline const QString willkommen = QStringLiteral("ch_kaffeeklatsch_willkommen");
inline const QString dmAnnaJonas = QStringLiteral("dm_anna_jonas");
inline const QString kaffeeklatsch = QStringLiteral("srv_kaffeeklatsch");

inline std::unique_ptr<ZorvikStore> signedIn(StoreFixture& f, const QString& user = QStringLiteral("anna"),
                                             int requestTimeoutMs = 25000)
{
    auto store = f.makeStore(requestTimeoutMs);
    QCoro::waitFor(store->login(user, f.server.demoPassword()));
    return store;
}

// Signed in with the realtime connection up, so the server's events reach the store.
inline std::unique_ptr<ZorvikStore> online(StoreFixture& f, const QString& user = QStringLiteral("anna"),
                                           int requestTimeoutMs = 25000)
{
    auto store = signedIn(f, user, requestTimeoutMs);
    waitUntil([&] { return store->connectionOnline(); });
    return store;
}

inline void openConversation(ZorvikStore& store, const QString& channelId)
{
    store.setActiveChannelId(channelId);
    QCoro::waitFor(store.loadMessages(channelId, false));
}

inline std::optional<ZorvikMessage> messageWith(const QList<ZorvikMessage>& messages, const QString& content)
{
    for (const ZorvikMessage& m : messages) {
        if (m.content == content)
            return m;
    }
    return std::nullopt;
}

inline QJsonObject bodyOf(const RecordedRequest& request)
{
    return QJsonDocument::fromJson(request.body).object();
}

} // namespace zorvik::test
