// Choosing the open channel or conversation again, or the open server's icon, reloads the same messages:
// the list stays where the reader left it.
#include "StreamTestKit.h"

#include <QScrollBar>
#include <QSignalSpy>

using namespace zorvik::test;

namespace {

// Returns a copy of the server with that id, or nullopt if there is none.
std::optional<ZorvikServer> serverById(const ZorvikStore& store, const QString& id)
{
    for (const ZorvikServer& server : store.servers()) {
        if (server.id == id)
            return server;
    }
    return std::nullopt;
}

// Searches the channels of every server and returns a copy of the first match, or nullopt.
std::optional<ZorvikChannel> channelById(const ZorvikStore& store, const QString& id)
{
    for (const ZorvikServer& server : store.servers()) {
        for (const ZorvikChannel& channel : server.channels) {
            if (channel.id == id)
                return channel;
        }
    }
    return std::nullopt;
}

// Returns a copy of the conversation with that id, or nullopt.
std::optional<ZorvikDm> dmById(const ZorvikStore& store, const QString& id)
{
    for (const ZorvikDm& dm : store.dms()) {
        if (dm.id == id)
            return dm;
    }
    return std::nullopt;
}

// Selects the way the sidebar or the rail does, and waits for the first page.
void choose(ZorvikStore& store, const QString& what)
{
    // The spy is set up before selecting, so a messagesReset sent during the call is not missed.
    QSignalSpy page(&store, &ZorvikStore::messagesReset);
    if (what == QLatin1String("channel")) {
        const auto channel = channelById(store, allgemein);
        QVERIFY(channel);
        // The sidebar lists the channels of the server chosen on the rail.
        store.setActiveServerId(kaffeeklatsch);
        store.selectChannel(*channel);
    } else if (what == QLatin1String("server")) {
        const auto server = serverById(store, kaffeeklatsch);
        QVERIFY(server);
        // Any value other than "channel" and "server" selects the conversation.
        store.selectServer(*server);
    } else {
        const auto dm = dmById(store, dmAnnaJonas);
        QVERIFY(dm);
        store.selectDm(*dm);
    }
    // QVERIFY in a void helper only returns from the helper, so callers check currentTestFailed
    // afterwards.
    QVERIFY(page.wait());
}

} // namespace

class tst_StreamReselect : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void choosingTheOpenChatAgainKeepsThePlace_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<bool>("atBottom");
        QTest::newRow("channel again, at the newest") << QStringLiteral("channel") << true;
        QTest::newRow("channel again, scrolled up") << QStringLiteral("channel") << false;
        QTest::newRow("the open server's icon") << QStringLiteral("server") << false;
        QTest::newRow("conversation again") << QStringLiteral("dm") << true;
    }

    // Opens the chat, adds lines until it scrolls, sets a position, then chooses the same thing
    // again. The messages and the scroll position must stay the same, also 50 ms later.
    void choosingTheOpenChatAgainKeepsThePlace()
    {
        QFETCH(QString, what);
        QFETCH(bool, atBottom);
        ViewFixture f;
        auto store = onlineStore(f);
        choose(*store, what);
        if (QTest::currentTestFailed())
            return;
        // The server's first channel holds one greeting; a few more lines make it scroll.
        for (int i = 0; store->messages().size() < 6; ++i) {
            const qsizetype before = store->messages().size();
            store->setComposerText(QStringLiteral("Zeile %1").arg(i));
            QCoro::waitFor(store->sendOrEditMessage());
            QVERIFY(waitUntil([&] { return store->messages().size() > before; }));
        }
        auto view = showStream(*store, QSize(671, 300));
        QVERIFY(view);
        MessageListView& list = *view->list();
        QVERIFY(list.isVisible());
        QVERIFY(waitUntil([&] { return !list.isScrollAnimating(); }));
        if (atBottom)
            list.scrollToPosition(list.verticalScrollBar()->maximum());
        else
            list.scrollToRow(1);
        const qint64 position = list.scrollPosition();
        // A position of 0 would be kept with or without the behaviour under test, so the list must
        // be scrolled.
        QVERIFY(position > 0);
        const QList<ZorvikMessage> shown = store->messages();

        choose(*store, what);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(store->messages(), shown);
        QVERIFY(!list.isScrollAnimating());
        QCOMPARE(list.scrollPosition(), position);
        // Catches a scroll that starts late after the reload.
        QTest::qWait(50);
        QCOMPARE(list.scrollPosition(), position);
    }

    void choosingTheChannelAgainAfterOlderPagesKeepsTheRowInView_data()
    {
        QTest::addColumn<bool>("atBottom");
        QTest::newRow("at the newest") << true;
        QTest::newRow("scrolled up") << false;
    }

    // Loads an older page, then chooses the channel again. The reload brings only the newest page,
    // and the row in view must keep its pixel top, or the list must stay at the bottom.
    void choosingTheChannelAgainAfterOlderPagesKeepsTheRowInView()
    {
        QFETCH(bool, atBottom);
        ViewFixture f;
        auto store = onlineStore(f);
        choose(*store, QStringLiteral("channel"));
        QVERIFY(store->hasMoreMessages());
        auto view = showStream(*store, QSize(671, 500));
        QVERIFY(view);
        MessageListView& list = *view->list();
        QVERIFY(list.isVisible());
        // The size after this load is kept as withOlder; the reload must give fewer messages than
        // that.
        QCoro::waitFor(store->loadMessages(allgemein, true));
        const qsizetype withOlder = store->messages().size();
        QVERIFY(waitUntil([&] { return !list.isScrollAnimating(); }));
        // A row of the first page, which the reload brings back.
        const qsizetype row = atBottom ? withOlder - 1 : withOlder - 5;
        if (atBottom)
            list.scrollToPosition(list.verticalScrollBar()->maximum());
        else
            list.scrollToRow(row);
        const QString id = store->messages().at(row).id;
        const int top = list.rowRect(row).top();
        // Only when scrolled up must the row's top lie inside the viewport.
        QVERIFY(atBottom || (top >= 0 && top < list.viewport()->height()));
        const QString lastId = store->messages().constLast().id;

        // The reload is the newest page again, without the older one; the last message stays the same.
        choose(*store, QStringLiteral("channel"));
        if (QTest::currentTestFailed())
            return;
        QVERIFY(store->messages().size() < withOlder);
        QCOMPARE(store->messages().constLast().id, lastId);
        QVERIFY(!list.isScrollAnimating());
        qsizetype now = -1;
        // The row's new index, found by id, since its index shifts when the older page is dropped;
        // it stays -1 if the reload dropped it.
        for (qsizetype i = 0; i < store->messages().size(); ++i) {
            if (store->messages().at(i).id == id)
                now = i;
        }
        QVERIFY(now >= 0);
        // At the bottom, the list must still be at the scroll bar's maximum; otherwise the row
        // must keep its top.
        if (atBottom)
            QCOMPARE(list.scrollPosition(), qint64(list.verticalScrollBar()->maximum()));
        else
            QCOMPARE(list.rowRect(now).top(), top);
    }
};

QTEST_MAIN(tst_StreamReselect)
#include "tst_streamreselect.moc"
