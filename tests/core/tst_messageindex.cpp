// The open conversation's messages under realtime edits and deletions: each event finds its message by id
// wherever earlier events have moved it, also when an id occurs twice.
#include "core/ZorvikStore.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

// Every message gets the channel "open", which the test opens, and the same author and created_at
// of 1, so only the id and the content tell the messages apart and their order comes from where
// they were placed or appended.
QJsonObject messageJson(const QString& id, const QString& content)
{
    return {
        {QStringLiteral("id"), id},
        {QStringLiteral("channel_id"), QStringLiteral("open")},
        {QStringLiteral("author"), QJsonObject{{QStringLiteral("id"), QStringLiteral("u2")},
                                               {QStringLiteral("username"), QStringLiteral("jonas")},
                                               {QStringLiteral("display_name"), QStringLiteral("Jonas")}}},
        {QStringLiteral("content"), content},
        {QStringLiteral("created_at"), 1}};
}

// One step of a script: "new <id>", "edit <id> <text>" or "delete <id>".
QByteArray eventFor(const QString& step)
{
    // The step is split on single spaces, so an edit text must be one word, as in "edit c neu"; a
    // missing word makes at() fail rather than producing an event.
    const QStringList words = step.split(u' ');
    QJsonObject event;
    // Anything that is neither "new" nor "edit" becomes a deletion, so a mistyped step in a script
    // deletes its id instead of being rejected.
    if (words.at(0) == QStringLiteral("new"))
        event = {{QStringLiteral("type"), QStringLiteral("message_created")},
                 {QStringLiteral("message"), messageJson(words.at(1), QStringLiteral("neu"))}};
    else if (words.at(0) == QStringLiteral("edit"))
        event = {{QStringLiteral("type"), QStringLiteral("message_updated")},
                 {QStringLiteral("message"), messageJson(words.at(1), words.at(2))}};
    else
        event = {{QStringLiteral("type"), QStringLiteral("message_deleted")},
                 {QStringLiteral("message_id"), words.at(1)}};
    // Compact JSON bytes, the same raw form a realtime frame has when it reaches handleWsEvent.
    return QJsonDocument(event).toJson(QJsonDocument::Compact);
}

} // namespace

class tst_MessageIndex : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void eventsFindTheirMessageWhereverItMoved_data()
    {
        QTest::addColumn<QStringList>("held");   // ids, each with the content "alt"
        QTest::addColumn<QStringList>("script"); // events in order
        QTest::addColumn<QStringList>("shown");  // "id=content" afterwards
        QTest::newRow("edit behind a deletion")
            << QStringList{"a", "b", "c"} << QStringList{"delete a", "edit c neu"}
            << QStringList{"b=alt", "c=neu"};
        QTest::newRow("edit in front of a deletion")
            << QStringList{"a", "b", "c"} << QStringList{"delete c", "edit a neu", "edit b neu"}
            << QStringList{"a=neu", "b=neu"};
        // With "a" held twice, the edit changes only the copy at index 0 and leaves the later copy
        // with "alt".
        QTest::newRow("an id twice: the first copy is edited")
            << QStringList{"a", "b", "a"} << QStringList{"edit a neu"}
            << QStringList{"a=neu", "b=alt", "a=alt"};
        // Trace: x,a,b,a; deleting x leaves a,b,a; deleting b leaves a,a; the edit then reaches
        // index 0, so a lookup that still used the old positions would miss it.
        QTest::newRow("an id twice: its second copy is found once the first has moved")
            << QStringList{"x", "a", "b", "a"} << QStringList{"delete x", "delete b", "edit a neu"}
            << QStringList{"a=neu", "a=alt"};
        // Trace: a,b,a,c; "delete a" removes both copies, leaving b,c; "edit a neu" then finds
        // nothing and adds nothing.
        QTest::newRow("an id twice: both go")
            << QStringList{"a", "b", "a", "c"} << QStringList{"delete a", "edit c neu", "edit a neu"}
            << QStringList{"b=alt", "c=neu"};
        // The re-sent "a" is appended after "b", and the later edit must reach it there, not at
        // its old place at index 0.
        QTest::newRow("deleted, then sent again at the end")
            << QStringList{"a", "b"} << QStringList{"delete a", "new a", "edit a wieder", "edit b neu"}
            << QStringList{"b=neu", "a=wieder"};
        QTest::newRow("new messages behind the held ones")
            << QStringList{"a"} << QStringList{"new b", "new c", "delete b", "edit c neu", "new b"}
            << QStringList{"a=alt", "c=neu", "b=neu"};
    }

    void eventsFindTheirMessageWhereverItMoved()
    {
        QFETCH(QStringList, held);
        QFETCH(QStringList, script);
        QFETCH(QStringList, shown);
        // Empty endpoints and default services: the store is only fed events by hand here, and no
        // request is expected.
        ZorvikStore store(ZorvikEndpoints{QString(), QString()}, ZorvikStoreServices{});
        // Set before any event so that the channel_id "open" carried by every event matches the
        // open conversation.
        store.setActiveChannelId(QStringLiteral("open"));
        QList<ZorvikMessage> messages;
        for (const QString& id : held) {
            const std::optional<ZorvikMessage> message =
                ZorvikMessage::fromJson(messageJson(id, QStringLiteral("alt")));
            // QVERIFY returns from the test function on failure, so a message that fails to parse
            // stops the row before the store is filled.
            QVERIFY(message);
            messages.append(*message);
        }
        store.setMessages(messages);
        for (const QString& step : script)
            store.handleWsEvent(eventFor(step));
        QStringList actual;
        // Rendering each message as "id=content" lets one QCOMPARE check order, ids and contents
        // together, duplicates included.
        for (const ZorvikMessage& m : store.messages())
            actual.append(m.id + u'=' + m.content);
        QCOMPARE(actual, shown);
    }
};

QTEST_MAIN(tst_MessageIndex)
#include "tst_messageindex.moc"
