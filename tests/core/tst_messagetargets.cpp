// The reply and edit targets of the composer end with their message: a deletion reported by the server
// clears them, whoever set them, and a failed write does not bring back a target that has gone since.
#include "MessageTestKit.h"

#include <QTest>

using namespace zorvik::test;

namespace {

// Path of a single message; an edit goes out as a PATCH here, so the second test routes it to
// catch edits.
QString messagePath(const QString& id)
{
    return QStringLiteral("/api/messages/") + id;
}

// Path of a channel's message page; a reply goes out as a POST here.
QString pagePath(const QString& channelId)
{
    return QStringLiteral("/api/channels/") + channelId + QStringLiteral("/messages");
}

// Deletion event in the form the test server broadcasts over the websocket, naming both the
// message and its channel.
QJsonObject deletedEvent(const ZorvikMessage& m)
{
    return {{QStringLiteral("type"), QStringLiteral("message_deleted")},
            {QStringLiteral("message_id"), m.id},
            {QStringLiteral("channel_id"), m.channel_id}};
}

// True while the store's loaded list still has a message with this id; the tests poll it to know a
// deletion has been applied.
bool holds(const ZorvikStore& store, const QString& id)
{
    return std::any_of(store.messages().cbegin(), store.messages().cend(),
                       [&](const ZorvikMessage& m) { return m.id == id; });
}

} // namespace

class tst_MessageTargets : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void aDeletedMessageIsNoTargetAnyMore_data()
    {
        QTest::addColumn<bool>("reply");
        QTest::addColumn<bool>("edit");
        QTest::addColumn<bool>("targetDeleted");
        QTest::newRow("reply target deleted") << true << false << true;
        QTest::newRow("edit target deleted") << false << true << true;
        QTest::newRow("both targets deleted") << true << true << true;
        // Control row: a different message goes, so every target that was set must survive
        // unchanged.
        QTest::newRow("another message deleted") << true << true << false;
    }

    void aDeletedMessageIsNoTargetAnyMore()
    {
        QFETCH(bool, reply);
        QFETCH(bool, edit);
        QFETCH(bool, targetDeleted);
        StoreFixture f;
        auto store = online(f);
        openConversation(*store, rezepte);
        // Anna's own and Jonas's; as the server's host, Anna's second session may delete either.
        const ZorvikMessage target = store->messages().first();
        const ZorvikMessage other =
            *messageWith(store->messages(), QStringLiteral("Danke! Probier ich am Wochenende aus."));
        if (reply)
            store->setReplyTarget(target);
        if (edit)
            store->setEditingTarget(target);
        store->setComposerText(QStringLiteral("Halb geschrieben"));

        // The deletion comes from a second store on the same fixture, so the first store hears of
        // it only through the server's broadcast.
        auto elsewhere = online(f);
        const ZorvikMessage& gone = targetDeleted ? target : other;
        QCoro::waitFor(elsewhere->deleteMessage(gone.id));
        // Waiting for the message to leave the list puts the checks after the event was handled;
        // asserting right after deleteMessage would race the broadcast.
        QVERIFY(waitUntil([&] { return !holds(*store, gone.id); }));

        // Expected value of a target that was set. Example: in "another message deleted" both are
        // set and both must still equal target; in "reply target deleted" the reply target must be
        // empty.
        const std::optional<ZorvikMessage> kept = targetDeleted ? std::nullopt : std::optional(target);
        QCOMPARE(store->replyTarget(), reply ? kept : std::nullopt);
        QCOMPARE(store->editingTarget(), edit ? kept : std::nullopt);
        // What was typed stays; only the message it was meant for has gone.
        QCOMPARE(store->composerText(), QStringLiteral("Halb geschrieben"));
    }

    void aFailedWriteDoesNotBringBackADeletedTarget_data()
    {
        QTest::addColumn<bool>("edit");
        QTest::newRow("edit") << true;
        QTest::newRow("reply") << false;
    }

    void aFailedWriteDoesNotBringBackADeletedTarget()
    {
        QFETCH(bool, edit);
        StoreFixture f;
        auto store = online(f);
        openConversation(*store, rezepte);
        const ZorvikMessage target = store->messages().first();
        // The message is deleted while the write is on its way; the refusal comes after the event.
        const QString method = edit ? QStringLiteral("PATCH") : QStringLiteral("POST");
        const QString path = edit ? messagePath(target.id) : pagePath(rezepte);
        // The handler broadcasts the deletion as soon as the write arrives and refuses it 300 ms
        // later, so the event is handled before the refusal. It captures f and target by
        // reference, and both outlive the waitFor below.
        f.server.route(method, path, [&](const RecordedRequest&) {
            f.server.wsBroadcast(deletedEvent(target));
            ScriptedAnswer answer = ScriptedAnswer::error(404, QStringLiteral("Nachricht nicht gefunden."));
            answer.delayMs = 300;
            return answer;
        });
        if (edit)
            store->setEditingTarget(target);
        else
            store->setReplyTarget(target);
        store->setComposerText(QStringLiteral("Doch lieber so"));
        QCoro::waitFor(store->sendOrEditMessage());

        QVERIFY(!holds(*store, target.id));
        // An edit failure shows a fixed text of the store; a reply failure shows the error text
        // from the 404 body.
        QCOMPARE(store->toastMessage(), std::optional(edit ? QStringLiteral("Bearbeitung fehlgeschlagen.")
                                                           : QStringLiteral("Nachricht nicht gefunden.")));
        // Neither target comes back, though the refused write was sent for one of them.
        QCOMPARE(store->editingTarget(), std::nullopt);
        QCOMPARE(store->replyTarget(), std::nullopt);
        QCOMPARE(store->composerText(), QStringLiteral("Doch lieber so"));
    }
};

// A guiless main is enough, as no test in this file touches the clipboard.
QTEST_GUILESS_MAIN(tst_MessageTargets)
#include "tst_messagetargets.moc"
