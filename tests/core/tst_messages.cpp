// Message pages, sending and editing, polls, reactions, votes, deletion, pins, search and the typing
// notice, against the local test server and its realtime events.
#include "MessageTestKit.h"

#include "WorkspaceView.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QTest>
#include <QUrlQuery>

using namespace zorvik::test;

namespace {

// One path serves the page GETs, the message POSTs and the pinned list, which differs only by its
// query.
QString pagePath(const QString& channelId)
{
    return QStringLiteral("/api/channels/") + channelId + QStringLiteral("/messages");
}

// The content equals the id, and the server never held these messages, so a test can tell whether
// a server answer replaced the list.
ZorvikMessage localMessage(const QString& id, const QString& channelId, qint64 createdAt)
{
    return ZorvikMessage{.id = id, .channel_id = channelId, .content = id, .created_at = createdAt};
}

QStringList idsOf(const QList<ZorvikMessage>& messages)
{
    QStringList ids;
    for (const ZorvikMessage& m : messages)
        ids.append(m.id);
    return ids;
}

// The server's own order of the channel, used as the expected result of a fully loaded history.
QStringList serverIds(StoreFixture& f, const QString& channelId)
{
    QStringList ids;
    for (const DemoWorkspace::Message& m : f.server.workspace().messages(channelId))
        ids.append(m.id);
    return ids;
}

// Only id, url and name are set; the send test shows the rest going out as size 0, mime
// "application/octet-stream" and kind "file".
ZorvikAttachment attachment(const QString& id)
{
    return ZorvikAttachment{
        .id = id, .url = QStringLiteral("/uploads/") + id, .name = id + QStringLiteral(".txt")};
}

// How a write fails: refused is an error answer from the server, transport an answer that comes
// too late for the short timeout, connectionReset a dropped connection after the full request.
enum class Failure
{
    refused,
    transport,
    connectionReset // the server read the whole request, then the connection died
};

} // namespace

class tst_Messages : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void pagesWalkBackWithTheCursor()
    {
        StoreFixture f;
        auto store = signedIn(f);
        openConversation(*store, allgemein);
        const QStringList all = serverIds(f, allgemein);
        QVERIFY(all.size() > 60);
        // The first page holds the newest 60: with 70 messages on the server, all.mid(10) gives
        // the ids at positions 10 to 69.
        QCOMPARE(idsOf(store->messages()), all.mid(all.size() - 60));
        QVERIFY(store->hasMoreMessages());
        QCOMPARE(f.server.requestsTo(QStringLiteral("GET"), pagePath(allgemein)).last().query,
                 QStringLiteral("limit=60"));

        // The cursor for the older page is the created_at of the oldest message shown, sent as
        // "before".
        const qint64 oldest = store->messages().first().created_at;
        QCoro::waitFor(store->loadMessages(allgemein, true));
        QCOMPARE(f.server.requestsTo(QStringLiteral("GET"), pagePath(allgemein)).last().query,
                 QStringLiteral("limit=60&before=%1").arg(oldest));
        // The older page is put in front, so the list now equals the server's whole channel and
        // has_more is false.
        QCOMPARE(idsOf(store->messages()), all);
        QVERIFY(!store->hasMoreMessages());
    }

    void olderPageIntoAnEmptyListHasNoCursor()
    {
        StoreFixture f;
        auto store = signedIn(f);
        store->setActiveChannelId(rezepte);
        // An older page asked for while the list is empty has no oldest message to take a cursor
        // from, so only the limit is sent.
        QCoro::waitFor(store->loadMessages(rezepte, true));
        QCOMPARE(f.server.requestsTo(QStringLiteral("GET"), pagePath(rezepte)).last().query,
                 QStringLiteral("limit=60"));
        QCOMPARE(idsOf(store->messages()), serverIds(f, rezepte));
    }

    void overlappingOlderPagesAddNothingTwice()
    {
        StoreFixture f;
        auto store = signedIn(f);
        openConversation(*store, allgemein);
        // Both loads start before either answer arrives, so both take the same oldest message as
        // their cursor.
        auto first = store->loadMessages(allgemein, true);
        auto second = store->loadMessages(allgemein, true);
        QCoro::waitFor(std::move(first));
        QCoro::waitFor(std::move(second));

        const auto pages = f.server.requestsTo(QStringLiteral("GET"), pagePath(allgemein));
        // Three GETs: the first page plus the two older ones, whose queries match; the merged list
        // still equals the server's, with no id twice.
        QCOMPARE(pages.size(), 3);
        QCOMPARE(pages.at(1).query, pages.at(2).query);
        QCOMPARE(idsOf(store->messages()), serverIds(f, allgemein));
    }

    void olderPageOfKnownMessagesStillSetsHasMore()
    {
        StoreFixture f;
        auto store = signedIn(f);
        openConversation(*store, rezepte);
        const QList<ZorvikMessage> before = store->messages();
        QJsonArray known;
        // The page is rendered as the signed-in user sees it, so its messages compare equal to
        // those already shown.
        const WorkspaceView view(f.server.workspace(), QStringLiteral("usr_anna"));
        for (const DemoWorkspace::Message& m : f.server.workspace().messages(rezepte))
            known.append(view.message(m));
        f.server.script(QStringLiteral("GET"), pagePath(rezepte),
                        ScriptedAnswer::json(
                            200, {{QStringLiteral("has_more"), true}, {QStringLiteral("messages"), known}}));
        QCoro::waitFor(store->loadMessages(rezepte, true));
        // Only known messages: the list is unchanged, yet the page's has_more is still taken over.
        QCOMPARE(store->messages(), before);
        QVERIFY(store->hasMoreMessages());
    }

    void pageForAConversationNoLongerOpen_data()
    {
        QTest::addColumn<bool>("older");
        QTest::newRow("first page") << false;
        QTest::newRow("older page") << true;
    }

    void pageForAConversationNoLongerOpen()
    {
        QFETCH(bool, older);
        StoreFixture f;
        auto store = signedIn(f);
        store->setActiveChannelId(allgemein);
        // The load is started while allgemein is open and is awaited only after the switch to
        // rezepte.
        auto load = store->loadMessages(allgemein, older);
        // The user opens another conversation before the answer arrives.
        const QList<ZorvikMessage> other{localMessage(QStringLiteral("r1"), rezepte, 1)};
        store->setActiveChannelId(rezepte);
        store->setMessages(other);
        store->setHasMoreMessages(false);
        QCoro::waitFor(std::move(load));
        QCOMPARE(store->messages(), other);
        QVERIFY(store->hasMoreMessages()); // the dropped page still said so
    }

    void pageAnswersThatChangeNothing_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("late");

        const QByteArray page = R"({"has_more":false,"messages":[]})";
        // A success code other than 200 is not read as a page, even with a valid body.
        QTest::newRow("201 is not a page") << 201 << page << false;
        QTest::newRow("500") << 500 << QByteArray(R"({"error":"Kaputt"})") << false;
        // "messages" is a number rather than a list, so the body cannot be read as a page.
        QTest::newRow("unreadable") << 200 << QByteArray(R"({"messages":5})") << false;
        QTest::newRow("no answer") << 200 << page << true;
    }

    void pageAnswersThatChangeNothing()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, late);

        StoreFixture f;
        auto store = signedIn(f, QStringLiteral("anna"), shortTimeoutMs);
        const QList<ZorvikMessage> shown{localMessage(QStringLiteral("m1"), rezepte, 1)};
        store->setActiveChannelId(rezepte);
        store->setMessages(shown);
        store->setHasMoreMessages(true);
        // tooLate() pairs with the short timeout passed to signedIn, which is what the "no answer"
        // row relies on.
        f.server.script(QStringLiteral("GET"), pagePath(rezepte),
                        late ? tooLate() : ScriptedAnswer{status, body});
        QCoro::waitFor(store->loadMessages(rezepte, false));
        // None of the four answers changes the list, has_more or the toast.
        QCOMPARE(store->messages(), shown);
        QVERIFY(store->hasMoreMessages());
        QVERIFY(!store->toastMessage());
    }

    void pageWithoutHasMoreEndsTheHistory()
    {
        StoreFixture f;
        auto store = signedIn(f);
        store->setActiveChannelId(rezepte);
        store->setHasMoreMessages(true);
        // A page without has_more reads as false, which ends the history.
        f.server.script(QStringLiteral("GET"), pagePath(rezepte), {200, R"({"messages":[]})"});
        QCoro::waitFor(store->loadMessages(rezepte, false));
        QVERIFY(!store->hasMoreMessages());
    }

    void firstPageKeepsMessagesThatArrivedWhileLoading()
    {
        StoreFixture f;
        auto anna = online(f);
        auto jonas = signedIn(f, QStringLiteral("jonas"));
        // The page is built when asked for, but reaches the client only after Jonas has written.
        f.server.route(QStringLiteral("GET"), pagePath(rezepte), [&f](const RecordedRequest&) {
            ScriptedAnswer answer =
                ScriptedAnswer::json(200, WorkspaceView(f.server.workspace(), QStringLiteral("usr_anna"))
                                              .messagePage(rezepte, 60, std::nullopt, false));
            answer.delayMs = 1500;
            return answer;
        });
        anna->setActiveChannelId(rezepte);
        anna->setMessages({localMessage(QStringLiteral("stale"), rezepte, 1)});
        auto load = anna->loadMessages(rezepte, false);
        // Waiting for the recorded request fixes the page's content before jonas writes.
        QVERIFY(waitUntil(
            [&] { return !f.server.requestsTo(QStringLiteral("GET"), pagePath(rezepte)).isEmpty(); }));

        jonas->setActiveChannelId(rezepte);
        jonas->setComposerText(QStringLiteral("Gerade frisch aus dem Ofen!"));
        // jonas's message reaches the anna store by event while her first page is still on its
        // way.
        QCoro::waitFor(jonas->sendOrEditMessage());
        QVERIFY(waitUntil([&] {
            return messageWith(anna->messages(), QStringLiteral("Gerade frisch aus dem Ofen!")).has_value();
        }));
        QCOMPARE(anna->messages().size(), 2); // the page is still on its way

        QCoro::waitFor(std::move(load));
        // The late page replaces the stale local entry, yet the message that came by event is
        // kept, although the page itself does not contain it.
        QCOMPARE(idsOf(anna->messages()),
                 serverIds(f, rezepte)); // the stale entry is gone, the new one stays
    }

    void sendClearsTheComposerAndTheMessageArrivesByEvent()
    {
        StoreFixture f;
        auto anna = online(f);
        auto jonas = online(f, QStringLiteral("jonas"));
        openConversation(*anna, rezepte);
        openConversation(*jonas, rezepte);
        const ZorvikMessage answered = anna->messages().first();
        // The padded text checks that sending trims the leading spaces and the trailing newlines.
        anna->setComposerText(QStringLiteral("  Der Quark muss Zimmertemperatur haben.\n\n"));
        anna->setReplyTarget(answered);
        anna->setPendingAttachments({attachment(QStringLiteral("einkauf")),
                                     ZorvikAttachment{.id = QStringLiteral("foto"),
                                                      .url = QStringLiteral("/uploads/foto.png"),
                                                      .name = QStringLiteral("foto.png"),
                                                      .size = 12,
                                                      .mime = QStringLiteral("image/png"),
                                                      .kind = QStringLiteral("image")}});
        const QList<ZorvikMessage> before = anna->messages();

        auto send = anna->sendOrEditMessage();
        // Cleared before the request, and no local copy of the message.
        QVERIFY(anna->composerText().isEmpty());
        QVERIFY(!anna->replyTarget());
        QVERIFY(anna->pendingAttachments().isEmpty());
        QCOMPARE(anna->messages(), before);
        QCoro::waitFor(std::move(send));

        const QJsonObject body =
            bodyOf(f.server.requestsTo(QStringLiteral("POST"), pagePath(rezepte)).last());
        QCOMPARE(body.value(QStringLiteral("content")).toString(),
                 QStringLiteral("Der Quark muss Zimmertemperatur haben."));
        // The reply goes out as the id of the message answered.
        QCOMPARE(body.value(QStringLiteral("reply_to_id")).toString(), answered.id);
        const QJsonArray sent = body.value(QStringLiteral("attachments")).toArray();
        QCOMPARE(sent.size(), 2);
        // The first attachment shows how the unset fields are filled in the request.
        QCOMPARE(sent.at(0).toObject(),
                 (QJsonObject{{QStringLiteral("id"), QStringLiteral("einkauf")},
                              {QStringLiteral("url"), QStringLiteral("/uploads/einkauf")},
                              {QStringLiteral("name"), QStringLiteral("einkauf.txt")},
                              {QStringLiteral("size"), 0},
                              {QStringLiteral("mime"), QStringLiteral("application/octet-stream")},
                              {QStringLiteral("kind"), QStringLiteral("file")}}));
        QCOMPARE(sent.at(1).toObject().value(QStringLiteral("mime")).toString(), QStringLiteral("image/png"));

        const QString text = QStringLiteral("Der Quark muss Zimmertemperatur haben.");
        QVERIFY(waitUntil(
            [&] { return messageWith(anna->messages(), text) && messageWith(jonas->messages(), text); }));
        const ZorvikMessage arrived = *messageWith(anna->messages(), text);
        QCOMPARE(arrived.reply_to->id, answered.id);
        QCOMPARE(arrived.attachments->size(), 2);
        // Exactly one message is added, so the event is the only copy and nothing is added twice.
        QCOMPARE(anna->messages().size(), before.size() + 1);
        QVERIFY(!anna->toastMessage());
    }

    void composerThatSendsNothingOrOnlyAttachments_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("withAttachment");
        QTest::addColumn<bool>("sends");
        QTest::newRow("blank, nothing attached") << QStringLiteral(" \n\t ") << false << false;
        // A blank text with an attachment is still sent: the content is an empty string and no
        // reply_to_id is sent.
        QTest::newRow("blank with an attachment") << QStringLiteral(" \n\t ") << true << true;
    }

    void composerThatSendsNothingOrOnlyAttachments()
    {
        QFETCH(QString, text);
        QFETCH(bool, withAttachment);
        QFETCH(bool, sends);

        StoreFixture f;
        auto store = signedIn(f);
        store->setActiveChannelId(rezepte);
        store->setComposerText(text);
        if (withAttachment)
            store->setPendingAttachments({attachment(QStringLiteral("liste"))});
        QCoro::waitFor(store->sendOrEditMessage());

        const auto posts = f.server.requestsTo(QStringLiteral("POST"), pagePath(rezepte));
        QCOMPARE(posts.size(), sends ? 1 : 0);
        if (!sends) {
            // Nothing was sent, so the composer keeps its text untrimmed.
            QCOMPARE(store->composerText(), text);
            return;
        }
        QCOMPARE(bodyOf(posts.first()).value(QStringLiteral("content")).toString(), QString());
        QCOMPARE(bodyOf(posts.first()).value(QStringLiteral("attachments")).toArray().size(), 1);
        QVERIFY(!bodyOf(posts.first()).contains(QStringLiteral("reply_to_id")));
        QVERIFY(store->pendingAttachments().isEmpty());
    }

    void sendWithoutOpenConversationDoesNothing()
    {
        StoreFixture f;
        auto store = signedIn(f);
        store->setComposerText(QStringLiteral("Hallo?"));
        // With no open conversation neither a message nor a poll is posted; every recorded request
        // path is checked, not just one channel's.
        QCoro::waitFor(store->sendOrEditMessage());
        QCoro::waitFor(store->sendPoll(QStringLiteral("Wann?"),
                                       {QStringLiteral("Heute"), QStringLiteral("Morgen")}, false));
        QCOMPARE(store->composerText(), QStringLiteral("Hallo?"));
        for (const RecordedRequest& r : f.server.requests())
            QVERIFY(!r.path.endsWith(QLatin1String("/messages")));
    }

    void failedSendPutsTheComposerBack_data()
    {
        QTest::addColumn<Failure>("failure");
        QTest::addColumn<QString>("toast");
        QTest::newRow("refused") << Failure::refused
                                 << QStringLiteral("In diesem Kanal schreibt nur die Leitung.");
        QTest::newRow("no answer") << Failure::transport << QStringLiteral("Senden fehlgeschlagen.");
        QTest::newRow("connection reset")
            << Failure::connectionReset << QStringLiteral("Senden fehlgeschlagen.");
    }

    void failedSendPutsTheComposerBack()
    {
        QFETCH(Failure, failure);
        QFETCH(QString, toast);

        StoreFixture f;
        // Only the host writes in "willkommen"; Jonas is refused by the server itself.
        auto store = signedIn(f, QStringLiteral("jonas"), shortTimeoutMs);
        // The POST gets its answer only after the short timeout has passed.
        if (failure == Failure::transport)
            f.server.script(QStringLiteral("POST"), pagePath(willkommen), tooLate());
        if (failure == Failure::connectionReset) {
            ScriptedAnswer reset;
            reset.reset = true;
            f.server.script(QStringLiteral("POST"), pagePath(willkommen), reset);
        }
        openConversation(*store, willkommen);
        const ZorvikMessage answered = store->messages().first();
        const QString written = QStringLiteral("Hallo zusammen,\nich bin neu hier! ");
        store->setComposerText(written);
        store->setReplyTarget(answered);
        store->setPendingAttachments({attachment(QStringLiteral("a"))});

        auto send = store->sendOrEditMessage();
        // A file finished uploading while the message was on its way.
        store->editPendingAttachments(
            [](QList<ZorvikAttachment>& p) { p.append(attachment(QStringLiteral("b"))); });
        QCoro::waitFor(std::move(send));

        // The refused case shows the server's error text, while both transport failures show the
        // same fixed text.
        QCOMPARE(store->toastMessage(), std::optional(toast));
        // The server may hold the message already: it must never be posted a second time.
        QTest::qWait(300);
        // After 300 ms there is still only one POST, so neither the timeout nor the reset leads to
        // a retry.
        QCOMPARE(f.server.requestsTo(QStringLiteral("POST"), pagePath(willkommen)).size(), 1);
        QCOMPARE(store->composerText(), written);
        QCOMPARE(store->replyTarget(), std::optional(answered));
        // Restored attachments come first and the one added meanwhile stays after them: a, then b.
        QCOMPARE(store->pendingAttachments(),
                 (QList{attachment(QStringLiteral("a")), attachment(QStringLiteral("b"))}));
    }

    void failedSendLeavesNewWorkAlone_data()
    {
        QTest::addColumn<bool>("typedMeanwhile");
        QTest::newRow("user typed something new") << true;
        QTest::newRow("user opened another conversation") << false;
    }

    void failedSendLeavesNewWorkAlone()
    {
        QFETCH(bool, typedMeanwhile);
        StoreFixture f;
        auto store = signedIn(f, QStringLiteral("jonas"));
        store->setActiveChannelId(willkommen);
        store->setComposerText(QStringLiteral("Erster Versuch"));
        auto send = store->sendOrEditMessage();
        // Either the composer gets new text or another conversation is opened while the refused
        // send is pending.
        if (typedMeanwhile)
            store->setComposerText(QStringLiteral("Zweiter Versuch"));
        else
            store->setActiveChannelId(rezepte);
        QCoro::waitFor(std::move(send));

        QCOMPARE(store->toastMessage(),
                 std::optional(QStringLiteral("In diesem Kanal schreibt nur die Leitung.")));
        // The failed text is put back in neither case: new text stays, and after the switch the
        // composer stays empty.
        QCOMPARE(store->composerText(), typedMeanwhile ? QStringLiteral("Zweiter Versuch") : QString());
    }

    void editSendsOnlyTheTextAndKeepsReplyAndAttachments()
    {
        StoreFixture f;
        auto store = online(f);
        openConversation(*store, rezepte);
        const ZorvikMessage own = store->messages().first();
        // The first message in rezepte belongs to the signed-in user, so the server accepts the
        // edit.
        QCOMPARE(own.author.id, QStringLiteral("usr_anna"));
        const ZorvikMessage other = store->messages().last();
        store->setEditingTarget(own);
        store->setReplyTarget(other);
        store->setPendingAttachments({attachment(QStringLiteral("bleibt"))});
        store->setComposerText(QStringLiteral("  Käsekuchen: lieber 65 Minuten backen. "));

        QCoro::waitFor(store->sendOrEditMessage());
        const auto patches =
            f.server.requestsTo(QStringLiteral("PATCH"), QStringLiteral("/api/messages/") + own.id);
        QCOMPARE(patches.size(), 1);
        // The PATCH body holds only the trimmed content; reply and attachments are not sent.
        QCOMPARE(bodyOf(patches.first()),
                 (QJsonObject{
                     {QStringLiteral("content"), QStringLiteral("Käsekuchen: lieber 65 Minuten backen.")}}));
        QVERIFY(!store->editingTarget());
        QVERIFY(store->composerText().isEmpty());
        // The edit clears only the editing target and the text; reply target and attachments stay
        // for the next message.
        QCOMPARE(store->replyTarget(), std::optional(other));
        QCOMPARE(store->pendingAttachments().size(), 1);

        QVERIFY(waitUntil([&] {
            return messageWith(store->messages(), QStringLiteral("Käsekuchen: lieber 65 Minuten backen."))
                .has_value();
        }));
        const ZorvikMessage edited =
            *messageWith(store->messages(), QStringLiteral("Käsekuchen: lieber 65 Minuten backen."));
        QCOMPARE(edited.id, own.id);
        // edited_at is set on the message that came back by event.
        QVERIFY(edited.edited_at);
        QCOMPARE(store->messages().indexOf(edited), 0); // replaced in place
    }

    void editWithBlankTextKeepsTheTarget()
    {
        StoreFixture f;
        auto store = signedIn(f);
        openConversation(*store, rezepte);
        const ZorvikMessage target = store->messages().first();
        store->setEditingTarget(target);
        store->setComposerText(QStringLiteral(" \n "));
        // Blank text, so no PATCH goes out and both the target and the untrimmed text stay as they
        // were.
        QCoro::waitFor(store->sendOrEditMessage());
        QCOMPARE(store->editingTarget(), std::optional(target));
        QCOMPARE(store->composerText(), QStringLiteral(" \n "));
        QVERIFY(f.server.requestsTo(QStringLiteral("PATCH"), QStringLiteral("/api/messages/") + target.id)
                    .isEmpty());
    }

    void failedEditPutsTheEditBack_data()
    {
        QTest::addColumn<Failure>("failure");
        QTest::addColumn<std::optional<QString>>("toast");
        // A refused edit shows a fixed text, not the server's error.
        QTest::newRow("refused: fixed text, not the server's")
            << Failure::refused << std::optional(QStringLiteral("Bearbeitung fehlgeschlagen."));
        // An edit that times out shows no toast at all.
        QTest::newRow("no answer: silent") << Failure::transport << std::optional<QString>();
    }

    void failedEditPutsTheEditBack()
    {
        QFETCH(Failure, failure);
        QFETCH(std::optional<QString>, toast);

        StoreFixture f;
        auto store = signedIn(f, QStringLiteral("anna"), shortTimeoutMs);
        openConversation(*store, rezepte);
        // Jonas's message: the server refuses to let Anna edit it.
        const ZorvikMessage target =
            *messageWith(store->messages(), QStringLiteral("Danke! Probier ich am Wochenende aus."));
        if (failure == Failure::transport)
            f.server.script(QStringLiteral("PATCH"), QStringLiteral("/api/messages/") + target.id, tooLate());
        store->setEditingTarget(target);
        store->setComposerText(QStringLiteral("Danke!! "));
        QCoro::waitFor(store->sendOrEditMessage());

        QCOMPARE(store->toastMessage(), toast);
        QCOMPARE(store->editingTarget(), std::optional(target));
        // The text is put back exactly as typed, trailing space included.
        QCOMPARE(store->composerText(), QStringLiteral("Danke!! "));
    }

    void pollGoesOutAsGivenAndLeavesTheComposer()
    {
        StoreFixture f;
        auto store = online(f);
        openConversation(*store, rezepte);
        store->setComposerText(QStringLiteral("angefangen"));
        // The options go out untouched: the padded one is not trimmed and the empty one is not
        // dropped.
        const QStringList options{QStringLiteral(" Zitronenkuchen "), QStringLiteral("Bienenstich"),
                                  QString()};
        QCoro::waitFor(store->sendPoll(QStringLiteral("Was backen wir am Sonntag?"), options, true));

        const QJsonObject body =
            bodyOf(f.server.requestsTo(QStringLiteral("POST"), pagePath(rezepte)).last());
        // A poll is sent as an empty content plus the poll object, with multi as given.
        QCOMPARE(body,
                 (QJsonObject{
                     {QStringLiteral("content"), QString()},
                     {QStringLiteral("poll"),
                      QJsonObject{{QStringLiteral("question"), QStringLiteral("Was backen wir am Sonntag?")},
                                  {QStringLiteral("options"), QJsonArray::fromStringList(options)},
                                  {QStringLiteral("multi"), true}}}}));
        // Sending a poll leaves the composer text alone.
        QCOMPARE(store->composerText(), QStringLiteral("angefangen"));
        QVERIFY(waitUntil([&] { return !store->messages().isEmpty() && store->messages().last().poll; }));
        // The poll arrives by event with all three options the server kept.
        QCOMPARE(store->messages().last().poll->options.size(), 3);
        QCOMPARE(store->messages().last().poll->multi, std::optional(true));
    }

    void reactionsVotesAndDeletionArriveByEvent()
    {
        StoreFixture f;
        auto store = online(f);
        openConversation(*store, allgemein);
        // The first message in allgemein that carries a poll; the vote later targets its id.
        const auto pollMessage = std::find_if(store->messages().cbegin(), store->messages().cend(),
                                              [](const ZorvikMessage& m) { return m.poll.has_value(); });
        QVERIFY(pollMessage != store->messages().cend());
        const QString pollId = pollMessage->id;
        const QString own =
            messageWith(store->messages(), QStringLiteral("Klar, ich stell es gleich in #rezepte."))->id;
        const QString target = store->messages().last().id;

        QCoro::waitFor(store->toggleReaction(target, QStringLiteral("🥨")));
        QCOMPARE(bodyOf(f.server
                            .requestsTo(QStringLiteral("POST"), QStringLiteral("/api/messages/") + target +
                                                                    QStringLiteral("/reactions"))
                            .last()),
                 (QJsonObject{{QStringLiteral("emoji"), QStringLiteral("🥨")}}));
        // The reaction shows up only by event, with me set for the signed-in user.
        QVERIFY(waitUntil([&] {
            const auto& r = store->messages().last().reactions;
            return r && !r->isEmpty() && r->first().emoji == QStringLiteral("🥨") && r->first().me;
        }));

        // Anna voted for option 0; her vote moves to option 2.
        QCoro::waitFor(store->votePoll(pollId, 2));
        QCOMPARE(bodyOf(f.server
                            .requestsTo(QStringLiteral("POST"), QStringLiteral("/api/messages/") + pollId +
                                                                    QStringLiteral("/poll-vote"))
                            .last()),
                 (QJsonObject{{QStringLiteral("option_index"), 2}}));
        const auto pollOf = [&]() -> std::optional<ZorvikPoll> {
            for (const ZorvikMessage& m : store->messages()) {
                if (m.id == pollId)
                    return m.poll;
            }
            return std::nullopt;
        };
        QVERIFY(waitUntil([&] { return pollOf() && pollOf()->options.at(2).voted; }));
        // Option 0 loses its mark, so the vote moved rather than adding a second one.
        QVERIFY(!pollOf()->options.at(0).voted);

        const qsizetype count = store->messages().size();
        QCoro::waitFor(store->deleteMessage(own));
        // The DELETE is sent with an empty JSON object as its body.
        QCOMPARE(
            f.server.requestsTo(QStringLiteral("DELETE"), QStringLiteral("/api/messages/") + own).last().body,
            QByteArray("{}"));
        // The message is removed only once the deletion event comes back.
        QVERIFY(waitUntil([&] { return store->messages().size() == count - 1; }));
        QVERIFY(!messageWith(store->messages(), QStringLiteral("Klar, ich stell es gleich in #rezepte.")));
        QVERIFY(!store->toastMessage());
    }

    void refusedWritesStaySilent()
    {
        StoreFixture f;
        auto store = signedIn(f, QStringLiteral("anna"), shortTimeoutMs);
        openConversation(*store, rezepte);
        const QList<ZorvikMessage> shown = store->messages();
        const QString jonasMessage =
            messageWith(shown, QStringLiteral("Danke! Probier ich am Wochenende aus."))->id;
        // Refused by the server: someone else's message, an unknown one, a vote without a poll.
        QCoro::waitFor(store->deleteMessage(jonasMessage + QStringLiteral("x")));
        QCoro::waitFor(store->toggleReaction(QStringLiteral("gibt-es-nicht"), QStringLiteral("👍")));
        QCoro::waitFor(store->votePoll(jonasMessage, 0));
        f.server.script(QStringLiteral("POST"),
                        QStringLiteral("/api/messages/") + jonasMessage + QStringLiteral("/reactions"),
                        tooLate());
        QCoro::waitFor(store->toggleReaction(jonasMessage, QStringLiteral("👍")));
        store->setActiveChannelId(std::nullopt); // no precondition: the request still goes out
        QCoro::waitFor(store->deleteMessage(jonasMessage + QStringLiteral("y")));

        QVERIFY(!store->toastMessage());
        // No refused or unanswered write changes the list or shows a toast.
        QCOMPARE(store->messages(), shown);
        // The delete after the conversation was closed still reaches the server.
        QCOMPARE(f.server
                     .requestsTo(QStringLiteral("DELETE"),
                                 QStringLiteral("/api/messages/") + jonasMessage + QStringLiteral("y"))
                     .size(),
                 1);
    }

    void idsStayOnePathSegment()
    {
        StoreFixture f;
        auto store = signedIn(f);
        // Each id is percent-encoded as a single path segment, so "/", "?" and "#" cannot change
        // the path or add a query.
        QCoro::waitFor(store->deleteMessage(QStringLiteral("../channels/x?y#z")));
        QCoro::waitFor(store->toggleReaction(QStringLiteral("a/b"), QStringLiteral("👍")));
        QCoro::waitFor(store->loadPinnedMessages(QStringLiteral("c?pinned=0")));
        const auto requests = f.server.requests();
        QVERIFY(std::any_of(requests.cbegin(), requests.cend(), [](const RecordedRequest& r) {
            return r.method == QLatin1String("DELETE") &&
                   r.path == QLatin1String("/api/messages/..%2Fchannels%2Fx%3Fy%23z") && r.query.isEmpty();
        }));
        QCOMPARE(f.server.requestsTo(QStringLiteral("POST"), QStringLiteral("/api/messages/a%2Fb/reactions"))
                     .size(),
                 1);
        const auto pins = f.server.requestsTo(QStringLiteral("GET"),
                                              QStringLiteral("/api/channels/c%3Fpinned%3D0/messages"));
        QCOMPARE(pins.size(), 1);
        // The pinned list keeps its own query pinned=1; the "pinned=0" inside the id stays encoded
        // in the path.
        QCOMPARE(pins.first().query, QStringLiteral("pinned=1"));
    }

    void pinToggleReloadsPinsOnlyWhilePinsAreShown_data()
    {
        QTest::addColumn<RightSidebarMode>("mode");
        QTest::addColumn<bool>("toggleRefused");
        QTest::addColumn<bool>("reloads");
        QTest::newRow("pins shown") << RightSidebarMode::pins << false << true;
        QTest::newRow("pins shown, toggle refused") << RightSidebarMode::pins << true << true;
        QTest::newRow("members shown") << RightSidebarMode::members << false << false;
    }

    void pinToggleReloadsPinsOnlyWhilePinsAreShown()
    {
        QFETCH(RightSidebarMode, mode);
        QFETCH(bool, toggleRefused);
        QFETCH(bool, reloads);

        StoreFixture f;
        auto store = signedIn(f);
        openConversation(*store, rezepte);
        QCoro::waitFor(store->loadPinnedMessages(rezepte));
        QCOMPARE(store->pinnedMessages().size(), 1);
        const QString unpinned = store->messages().last().id;
        if (toggleRefused)
            f.server.script(QStringLiteral("POST"),
                            QStringLiteral("/api/messages/") + unpinned + QStringLiteral("/pin"),
                            ScriptedAnswer::error(500, QStringLiteral("Kaputt")));
        store->setRightMode(mode);
        // Requests are cleared so that only those caused by the toggle are counted.
        f.server.clearRequests();

        QCoro::waitFor(store->togglePin(unpinned));
        QCOMPARE(f.server
                     .requestsTo(QStringLiteral("POST"),
                                 QStringLiteral("/api/messages/") + unpinned + QStringLiteral("/pin"))
                     .size(),
                 1);
        QCOMPARE(f.server.requestsTo(QStringLiteral("GET"), pagePath(rezepte)).size(), reloads ? 1 : 0);
        // A successful pin adds rezepte's last message to the one pin already held, making 2; a
        // refused toggle leaves 1.
        const qsizetype pinnedNow = toggleRefused ? 1 : 2;
        // Outside the pins view nothing is reloaded, so the list keeps its one pin.
        QCOMPARE(store->pinnedMessages().size(), reloads ? pinnedNow : 1);
        // Even a toggle answered with 500 shows no toast.
        QVERIFY(!store->toastMessage());
    }

    void pinsLoadKeepsTheListOnFailure_data()
    {
        QTest::addColumn<ScriptedAnswer>("answer");
        QTest::newRow("500") << ScriptedAnswer::error(500, QStringLiteral("Kaputt"));
        // 204 carries no body, so it is not read as an empty list.
        QTest::newRow("204") << ScriptedAnswer{204, {}};
        QTest::newRow("unreadable") << ScriptedAnswer{200, R"({"messages":null})"};
        QTest::newRow("no answer") << tooLate();
    }

    void pinsLoadKeepsTheListOnFailure()
    {
        QFETCH(ScriptedAnswer, answer);
        StoreFixture f;
        auto store = signedIn(f, QStringLiteral("anna"), shortTimeoutMs);
        QCoro::waitFor(store->loadPinnedMessages(rezepte));
        const QList<ZorvikMessage> pins = store->pinnedMessages();
        QCOMPARE(pins.size(), 1);
        f.server.script(QStringLiteral("GET"), pagePath(rezepte), answer);
        QCoro::waitFor(store->loadPinnedMessages(rezepte));
        // No failed or unreadable answer touches the pins loaded before.
        QCOMPARE(store->pinnedMessages(), pins);
    }

    void searchEncodesTheQueryAsOneValue_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("encoded");
        QTest::newRow("& and =") << QStringLiteral(" Kaffee & Kuchen=lecker ")
                                 << QStringLiteral("Kaffee%20%26%20Kuchen%3Dlecker");
        QTest::newRow("+ # ? /") << QStringLiteral("1+1 #2 ?/") << QStringLiteral("1%2B1%20%232%20%3F%2F");
        QTest::newRow("unreserved stay") << QStringLiteral("a-b.c_d~e") << QStringLiteral("a-b.c_d~e");
        // The trailing newline is trimmed and the umlaut is sent as its UTF-8 bytes.
        QTest::newRow("umlaut as UTF-8") << QStringLiteral("Käse\n") << QStringLiteral("K%C3%A4se");
    }

    void searchEncodesTheQueryAsOneValue()
    {
        QFETCH(QString, query);
        QFETCH(QString, encoded);
        StoreFixture f;
        auto store = signedIn(f);
        store->setActiveServerId(kaffeeklatsch);
        QCoro::waitFor(store->searchMessages(query));
        const RecordedRequest search =
            f.server.requestsTo(QStringLiteral("GET"), QStringLiteral("/api/search")).last();
        QCOMPARE(search.query,
                 QStringLiteral("q=") + encoded + QStringLiteral("&server_id=") + kaffeeklatsch);
        // Decoding the recorded query gives back the trimmed input, so the encoding round-trips.
        QCOMPARE(QUrlQuery(search.query).queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded),
                 query.trimmed());
    }

    void searchScopeAndResults_data()
    {
        QTest::addColumn<std::optional<QString>>("server");
        QTest::addColumn<std::optional<QString>>("channel");
        QTest::addColumn<QString>("scope");
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("results");
        // Both a server and a conversation are open, but only server_id is sent.
        QTest::newRow("server") << std::optional(kaffeeklatsch) << std::optional(rezepte)
                                << QStringLiteral("&server_id=") + kaffeeklatsch
                                << QStringLiteral("käsekuchen") << 2;
        QTest::newRow("conversation")
            << std::optional<QString>() << std::optional(dmAnnaJonas)
            << QStringLiteral("&channel_id=") + dmAnnaJonas << QStringLiteral("käsekuchen") << 1;
        // Neither is open, so the query carries q alone.
        QTest::newRow("neither") << std::optional<QString>() << std::optional<QString>() << QString()
                                 << QStringLiteral("Lebenslauf") << 1;
    }

    void searchScopeAndResults()
    {
        QFETCH(std::optional<QString>, server);
        QFETCH(std::optional<QString>, channel);
        QFETCH(QString, scope);
        QFETCH(QString, query);
        QFETCH(int, results);

        StoreFixture f;
        auto store = signedIn(f);
        store->setActiveServerId(server);
        store->setActiveChannelId(channel);
        QCoro::waitFor(store->searchMessages(query));
        QCOMPARE(f.server.requestsTo(QStringLiteral("GET"), QStringLiteral("/api/search")).last().query,
                 QStringLiteral("q=") + ZorvikStore::queryValue(query) + scope);
        QCOMPARE(store->searchResults().size(), results);
        for (const ZorvikMessage& m : store->searchResults())
            QVERIFY(m.content.contains(query, Qt::CaseInsensitive));
    }

    void searchEdgeCases()
    {
        StoreFixture f;
        auto store = signedIn(f, QStringLiteral("anna"), shortTimeoutMs);
        store->setActiveServerId(kaffeeklatsch);
        QCoro::waitFor(store->searchMessages(QStringLiteral("Zimtschnecken")));
        const QList<ZorvikMessage> found = store->searchResults();
        QVERIFY(!found.isEmpty());

        // Refused, unreadable and unanswered searches keep the last results.
        const QString path = QStringLiteral("/api/search");
        // An error answer, results that are not a list, and an answer that comes too late each
        // leave the previous results in place.
        for (const ScriptedAnswer& answer : {ScriptedAnswer::error(500, QStringLiteral("x")),
                                             ScriptedAnswer{200, R"({"results":{}})"}, tooLate()}) {
            f.server.script(QStringLiteral("GET"), path, answer);
            QCoro::waitFor(store->searchMessages(QStringLiteral("Kuchen")));
            QCOMPARE(store->searchResults(), found);
        }
        // Missing results read as none.
        f.server.script(QStringLiteral("GET"), path, {200, "{}"});
        QCoro::waitFor(store->searchMessages(QStringLiteral("Kuchen")));
        QVERIFY(store->searchResults().isEmpty());

        // A blank query clears without asking.
        store->setSearchResults(found);
        f.server.clearRequests();
        // A blank query clears the results and sends no request.
        QCoro::waitFor(store->searchMessages(QStringLiteral(" \n\t ")));
        QVERIFY(store->searchResults().isEmpty());
        QVERIFY(f.server.requestsTo(QStringLiteral("GET"), path).isEmpty());
    }

    void typingNoticeIsThrottled()
    {
        // 2800 ms is the default interval; the test shortens it to 800 ms.
        QCOMPARE(ZorvikStoreDurations().ownTypingInterval, std::chrono::milliseconds(2800));
        StoreFixture f;
        const std::chrono::milliseconds interval(800);
        f.durations.ownTypingInterval = interval;
        auto store = online(f);
        const auto typingFrames = [&] {
            QList<QJsonObject> frames;
            for (const QJsonObject& o : f.server.wsReceived()) {
                if (o.value(QStringLiteral("type")).toString() == QLatin1String("typing_start"))
                    frames.append(o);
            }
            return frames;
        };
        // With no open conversation this sends no notice, as the exact frame list below shows.
        store->notifyTyping(); // no open conversation
        store->setActiveChannelId(rezepte);
        QElapsedTimer sinceFirst;
        sinceFirst.start();
        store->notifyTyping();
        QVERIFY(f.realtimeSettled(*store));
        // Exactly one typing_start, for rezepte, with nothing but type and channel_id.
        QCOMPARE(typingFrames(),
                 (QList<QJsonObject>{{{QStringLiteral("type"), QStringLiteral("typing_start")},
                                      {QStringLiteral("channel_id"), rezepte}}}));

        // Typing on: a notice per interval, counted from the last one sent, not from the held ones.
        // The clock bounds only from below, so a slow machine cannot make this fail.
        QVERIFY(waitUntil([&] {
            store->notifyTyping();
            return typingFrames().size() >= 2;
        }));
        QVERIFY(f.realtimeSettled(*store));
        const qsizetype sent = typingFrames().size();
        // With an 800 ms interval and n notices sent, at least (n - 1) times 800 ms must have
        // passed; for 2 notices, more than 800 ms.
        QVERIFY2(sinceFirst.elapsed() > (sent - 1) * interval.count(),
                 qPrintable(QStringLiteral("%1 notices in %2 ms").arg(sent).arg(sinceFirst.elapsed())));
    }

    void typingNoticeWithoutSocketStillCounts()
    {
        StoreFixture f;
        auto store = online(f);
        store->setActiveChannelId(rezepte);
        store->disconnectWebSocket();
        // The notice is dropped because the socket is closed, yet it still starts the interval.
        store->notifyTyping(); // dropped
        store->connectWebSocket();
        QVERIFY(waitUntil([&] { return store->connectionOnline(); }));
        // This notice falls inside the interval started by the dropped one, so it is held back as
        // well.
        store->notifyTyping(); // within 2.8 s of the dropped one
        QVERIFY(f.realtimeSettled(*store));
        // No typing_start reaches the server at all.
        for (const QJsonObject& o : f.server.wsReceived())
            QVERIFY(o.value(QStringLiteral("type")).toString() != QLatin1String("typing_start"));
    }

    void typingReachesTheOtherReaders()
    {
        StoreFixture f;
        auto anna = online(f);
        auto jonas = online(f, QStringLiteral("jonas"));
        anna->setActiveChannelId(rezepte);
        jonas->setActiveChannelId(rezepte);
        anna->notifyTyping();
        QVERIFY(waitUntil([&] { return jonas->typingUsers().contains(QStringLiteral("usr_anna")); }));
        // The typing list maps the user id to the display name.
        QCOMPARE(jonas->typingUsers().value(QStringLiteral("usr_anna")), QStringLiteral("Anna Schneider"));
        // The sender's own typing does not show up in its own list.
        QVERIFY(anna->typingUsers().isEmpty());
    }
};

QTEST_GUILESS_MAIN(tst_Messages)
#include "tst_messages.moc"
