#pragma once

// Shared by the stream and composer tests: a signed-in store on the demo workspace and a shown stream.
#include "TestSupport.h"
#include "ViewFixture.h"
#include "ui/conversation/ChatStreamNativeView.h"
#include "ui/conversation/ComposerZoneView.h"
#include "ui/conversation/MessageListView.h"
#include "ui/style/WidgetTheme.h"

#include <QCoroTask>
#include <QJsonDocument>
#include <QTest>
#include <memory>

namespace zorvik::test {

inline const QString allgemein = QStringLiteral("ch_kaffeeklatsch_allgemein");
inline const QString rezepte = QStringLiteral("ch_kaffeeklatsch_rezepte");
inline const QString kaffeeklatsch = QStringLiteral("srv_kaffeeklatsch");
inline const QString dmAnnaJonas = QStringLiteral("dm_anna_jonas");

// Signed in with the realtime connection up, so the server's events reach the store.
inline std::unique_ptr<ZorvikStore> onlineStore(StoreFixture& f, const QString& user = QStringLiteral("anna"))
{
    auto store = f.makeStore();
    QCoro::waitFor(store->login(user, f.server.demoPassword()));
    waitUntil([&] { return store->connectionOnline(); });
    return store;
}

// Opens a server channel (or, without a server, a conversation) and waits for its first page.
inline void openChannel(ZorvikStore& store, const QString& channelId,
                        const std::optional<QString>& serverId = kaffeeklatsch)
{
    store.setActiveServerId(serverId);
    store.setActiveChannelId(channelId);
    QCoro::waitFor(store.loadMessages(channelId, false));
}

// Lets the pictures a list asked for arrive before it goes: the picture cache must outlive its loads.
template <class View> struct SettleThenDelete
{
    void operator()(View* view) const
    {
        waitUntil([&] { return !view->list()->picturesLoading(); });
        delete view;
    }
};
struct ListSettleThenDelete
{
    void operator()(MessageListView* list) const
    {
        waitUntil([&] { return !list->picturesLoading(); });
        delete list;
    }
};
using StreamPtr = std::unique_ptr<ChatStreamNativeView, SettleThenDelete<ChatStreamNativeView>>;
using ListPtr = std::unique_ptr<MessageListView, ListSettleThenDelete>;

// The stream as the main stage shows it, in the stage's size with the root view's palette.
inline StreamPtr showStream(ZorvikStore& store, QSize size = QSize(671, 800))
{
    StreamPtr view(new ChatStreamNativeView(store));
    applyWidgetTheme(view.get(), store.theme());
    view->resize(size);
    view->show();
    if (!QTest::qWaitForWindowExposed(view.get()))
        return nullptr;
    return view;
}

inline qsizetype indexOfContent(const ZorvikStore& store, const QString& content)
{
    const QList<ZorvikMessage>& messages = store.messages();
    for (qsizetype i = 0; i < messages.size(); ++i) {
        if (messages.at(i).content == content)
            return i;
    }
    return -1;
}

inline QJsonObject bodyOf(const RecordedRequest& request)
{
    return QJsonDocument::fromJson(request.body).object();
}

} // namespace zorvik::test
