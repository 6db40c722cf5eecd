// The store's typed message-list signals: each change of the open conversation is announced once, as what
// it is, just before messagesChanged(), against the demo server's pages and realtime events.
#include "MessageTestKit.h"

#include <QSignalSpy>
#include <QTest>

using namespace zorvik::test;

namespace {

// Every message-list signal in the order it came.
struct SignalLog
{
    // One formatted entry per signal in arrival order, so a test compares whole sequences,
    // including that changed comes last.
    QStringList entries;

    // Each lambda turns one signal and its arguments into text such as "appended 12 1".
    explicit SignalLog(ZorvikStore& store)
    {
        QObject::connect(&store, &ZorvikStore::messagesAppended, [this](qsizetype first, qsizetype count) {
            entries.append(QStringLiteral("appended %1 %2").arg(first).arg(count));
        });
        QObject::connect(&store, &ZorvikStore::messagesPrepended, [this](qsizetype count) {
            entries.append(QStringLiteral("prepended %1").arg(count));
        });
        QObject::connect(&store, &ZorvikStore::messageReplaced, [this](qsizetype index) {
            entries.append(QStringLiteral("replaced %1").arg(index));
        });
        QObject::connect(&store, &ZorvikStore::messageRemoved, [this](qsizetype index, const QString& id) {
            entries.append(QStringLiteral("removed %1 %2").arg(index).arg(id));
        });
        QObject::connect(&store, &ZorvikStore::messagesReset,
                         [this] { entries.append(QStringLiteral("reset")); });
        QObject::connect(&store, &ZorvikStore::messagesChanged,
                         [this] { entries.append(QStringLiteral("changed")); });
    }
};

} // namespace

class tst_StreamSignals : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Walks through each kind of change: opening resets, older pages prepend, another user's
    // message appends, a reaction replaces, a deletion removes, and an unknown deletion only
    // notifies.
    void eachChangeIsAnnouncedAsWhatItIs()
    {
        StoreFixture f;
        auto store = online(f);
        // A second signed-in client, whose actions reach the first store as realtime events.
        auto jonas = online(f, QStringLiteral("jonas"));
        SignalLog log(*store);

        openConversation(*store, allgemein);
        QCOMPARE(log.entries, (QStringList{QStringLiteral("reset"), QStringLiteral("changed")}));
        const qsizetype firstPage = store->messages().size();

        log.entries.clear();
        // Loading with true adds older messages at the front, and the prepended count equals the
        // growth of the list.
        QCoro::waitFor(store->loadMessages(allgemein, true));
        const qsizetype older = store->messages().size() - firstPage;
        QVERIFY(older > 0);
        QCOMPARE(log.entries,
                 (QStringList{QStringLiteral("prepended %1").arg(older), QStringLiteral("changed")}));

        log.entries.clear();
        jonas->setActiveChannelId(allgemein);
        jonas->setComposerText(QStringLiteral("Neu hier"));
        QCoro::waitFor(jonas->sendOrEditMessage());
        // The new message lands just after everything held, at index firstPage + older.
        const qsizetype last = firstPage + older;
        // The message arrives through a realtime event, so the test polls until the list has
        // grown.
        QVERIFY(waitUntil([&] { return store->messages().size() == last + 1; }));
        QCOMPARE(log.entries,
                 (QStringList{QStringLiteral("appended %1 1").arg(last), QStringLiteral("changed")}));

        log.entries.clear();
        const QString id = store->messages().at(last).id;
        QCoro::waitFor(store->toggleReaction(id, QStringLiteral("👍")));
        // The reaction is confirmed asynchronously, so the test waits until the message at that
        // index carries reactions.
        QVERIFY(waitUntil([&] { return store->messages().at(last).reactions.has_value(); }));
        QCOMPARE(log.entries,
                 (QStringList{QStringLiteral("replaced %1").arg(last), QStringLiteral("changed")}));

        log.entries.clear();
        QCoro::waitFor(jonas->deleteMessage(id));
        QVERIFY(waitUntil([&] { return store->messages().size() == last; }));
        QCOMPARE(log.entries,
                 (QStringList{QStringLiteral("removed %1 %2").arg(last).arg(id), QStringLiteral("changed")}));

        // A deletion of a message that is not held changes no row, yet notifies as every assignment does.
        log.entries.clear();
        // The raw event is fed in directly, without going through the server.
        store->handleWsEvent(R"({"type":"message_deleted","message_id":"not-here"})");
        QCOMPARE(log.entries, QStringList{QStringLiteral("changed")});
    }
};

QTEST_MAIN(tst_StreamSignals)
#include "tst_streamsignals.moc"
