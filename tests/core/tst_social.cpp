// Friend requests and answers, the friends list, conversations and the profile against the local test server.
#include "StoreFixture.h"
#include "TestSupport.h"

#include <QCoroTask>
#include <QJsonDocument>
#include <QTest>

using namespace zorvik::test;

namespace {

// Endpoint paths used to script answers and to count or inspect recorded requests.
const QString requestPath = QStringLiteral("/api/friends/request");
const QString respondPath = QStringLiteral("/api/friends/respond");
const QString friendsPath = QStringLiteral("/api/friends");
const QString dmsPath = QStringLiteral("/api/dms");
const QString profilePath = QStringLiteral("/api/users/me");

// Stores built from the same fixture share one test server. Two stores signed in as different
// accounts can therefore see each other's friend requests and presence.
std::unique_ptr<ZorvikStore> signedIn(StoreFixture& f, const QString& username)
{
    auto store = f.makeStore();
    QCoro::waitFor(store->login(username, f.server.demoPassword()));
    return store;
}

// A body that is not a JSON object yields an empty object, which then fails any comparison with an
// expected body.
QJsonObject bodyOf(const RecordedRequest& request)
{
    return QJsonDocument::fromJson(request.body).object();
}

// Returns the first friend entry with that user name, or nullopt when the list has none.
std::optional<ZorvikFriend> friendNamed(const ZorvikStore& store, const QString& username)
{
    for (const ZorvikFriend& entry : store.friends()) {
        if (entry.username == username)
            return entry;
    }
    return std::nullopt;
}

// Returns the conversation ids in list order, so tests can check that order is kept or shifted.
QStringList dmIds(const ZorvikStore& store)
{
    QStringList ids;
    for (const ZorvikDm& dm : store.dms())
        ids.append(dm.id);
    return ids;
}

} // namespace

class tst_Social : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Blanks are trimmed before "@" is removed, and every "@" goes, not only a leading one.
    // Tracing "@ alice": trimming leaves it unchanged, then removing "@" gives " alice" with its
    // blank. " @@@ " trims to "@@@" and then to "", so nothing is sent.
    void friendRequestName_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sent"); // "" when nothing goes out

        QTest::newRow("blanks and a leading at sign") << "  @lena \n"
                                                      << "lena";
        QTest::newRow("blank after the at sign stays") << "@ alice"
                                                       << " alice";
        QTest::newRow("at sign inside") << "lena@example.org"
                                        << "lenaexample.org";
        QTest::newRow("at signs only") << " @@@ "
                                       << "";
        QTest::newRow("blanks only") << " \t\n"
                                     << "";
    }

    void friendRequestName()
    {
        QFETCH(QString, typed);
        QFETCH(QString, sent);

        StoreFixture f;
        auto store = f.makeStore();
        // Each sent request gets an empty 2xx answer, so only the name in the body differs between
        // rows.
        f.server.script(QStringLiteral("POST"), requestPath, {200, "{}"});
        QCoro::waitFor(store->sendFriendRequest(typed));
        const auto requests = f.server.requestsTo(QStringLiteral("POST"), requestPath);
        if (sent.isEmpty()) {
            // This checks every request, not just POSTs to the request path: an empty name sends
            // nothing and shows no toast.
            QVERIFY(f.server.requests().isEmpty());
            QVERIFY(!store->toastMessage());
            return;
        }
        QCOMPARE(requests.size(), 1);
        QCOMPARE(bodyOf(requests.first()), QJsonObject({{QStringLiteral("username"), sent}}));
    }

    void acceptedFriendRequestReloadsList()
    {
        StoreFixture f;
        auto store = signedIn(f, QStringLiteral("anna"));
        QVERIFY(!friendNamed(*store, QStringLiteral("lukas")));
        // The leading "@" is stripped here too before the request goes out.
        QCoro::waitFor(store->sendFriendRequest(QStringLiteral("@lukas")));
        QCOMPARE(store->toastMessage(), std::optional(QStringLiteral("Freundschaftsanfrage gesendet.")));
        // A successful request triggers exactly one reload of the friends list, which now shows
        // lukas as outgoing.
        QCOMPARE(f.server.requestsTo(QStringLiteral("GET"), friendsPath).size(), 1);
        QCOMPARE(friendNamed(*store, QStringLiteral("lukas"))->relationship, QStringLiteral("outgoing"));

        // The other side sees it as incoming and accepts it.
        auto lukas = signedIn(f, QStringLiteral("lukas"));
        const auto incoming = friendNamed(*lukas, QStringLiteral("anna"));
        QCOMPARE(incoming->relationship, QStringLiteral("incoming"));
        QCoro::waitFor(lukas->respondFriendRequest(incoming->id, QStringLiteral("accept")));
        // The respond body carries the other user's id, as listed in lukas's friends, and the
        // action word unchanged.
        QCOMPARE(bodyOf(f.server.requestsTo(QStringLiteral("POST"), respondPath).first()),
                 (QJsonObject{{QStringLiteral("user_id"), QStringLiteral("usr_anna")},
                              {QStringLiteral("action"), QStringLiteral("accept")}}));
        QCOMPARE(friendNamed(*lukas, QStringLiteral("anna"))->relationship, QStringLiteral("accepted"));
        // A successful answer to a request shows no toast; only the reloaded list changes.
        QVERIFY(!lukas->toastMessage());
    }

    void refusedFriendRequestDoesNotReload()
    {
        StoreFixture f;
        auto store = signedIn(f, QStringLiteral("anna"));
        // Requests from login are cleared so the GET count below only covers the two friend
        // requests.
        f.server.clearRequests();
        QCoro::waitFor(store->sendFriendRequest(QStringLiteral("jonas")));
        // A refused request shows the server's error text as the toast, and the friends list is
        // not reloaded.
        QCOMPARE(store->toastMessage(), std::optional(QStringLiteral("Ihr seid bereits befreundet.")));
        QCoro::waitFor(store->sendFriendRequest(QStringLiteral("niemand")));
        QCOMPARE(store->toastMessage(), std::optional(QStringLiteral("Benutzer nicht gefunden.")));
        QVERIFY(f.server.requestsTo(QStringLiteral("GET"), friendsPath).isEmpty());
    }

    void friendRequestWithoutAnswerShowsNothing()
    {
        StoreFixture f;
        // This store is unreachable from the start; none of the three actions below gets an
        // answer.
        auto store = f.makeUnreachableStore();
        QCoro::waitFor(store->sendFriendRequest(QStringLiteral("lena")));
        QCoro::waitFor(store->openOrCreateDm(QStringLiteral("usr_lena")));
        QCoro::waitFor(
            store->updateProfile(QStringLiteral("Anna"), QStringLiteral("online"), QString(), QString()));
        // A request with no answer leaves no toast and selects no conversation.
        QVERIFY(!store->toastMessage());
        QVERIFY(!store->activeChannelId());
    }

    void answerReloadsWhateverTheOutcome_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("delayMs");

        QTest::newRow("accepted") << 200 << 0;
        QTest::newRow("refused") << 500 << 0;
        // The third row holds the answer back by tooLate's delay. With the short timeout the store
        // is built with, it arrives too late.
        QTest::newRow("no answer in time") << 200 << tooLate().delayMs;
    }

    void answerReloadsWhateverTheOutcome()
    {
        QFETCH(int, status);
        QFETCH(int, delayMs);

        StoreFixture f;
        // The short timeout lets the delayed row time out without slowing the other rows.
        auto store = f.makeStore(shortTimeoutMs);
        // Every row's body carries an error text, so a toast here would show that the error was
        // surfaced.
        ScriptedAnswer answer{status, R"({"error":"Fehler."})"};
        answer.delayMs = delayMs;
        f.server.script(QStringLiteral("POST"), respondPath, answer);
        f.server.script(QStringLiteral("GET"), friendsPath,
                        {200,
                         R"({"friends":[{"id":"usr_felix","username":"felix","display_name":"Felix Braun",)"
                         R"("relationship":"accepted"}]})"});
        // Whether the answer succeeds, fails or never arrives, the friends list is reloaded from
        // the scripted GET. No toast is shown in any case.
        QCoro::waitFor(store->respondFriendRequest(QStringLiteral("usr_felix"), QStringLiteral("decline")));
        QCOMPARE(store->friends().size(), 1);
        QCOMPARE(store->friends().first().relationship, QStringLiteral("accepted"));
        QVERIFY(!store->toastMessage());
    }

    void declineRemovesRequest()
    {
        StoreFixture f;
        auto store = signedIn(f, QStringLiteral("anna"));
        // felix starts as an incoming request for anna on the test server.
        QCOMPARE(friendNamed(*store, QStringLiteral("felix"))->relationship, QStringLiteral("incoming"));
        QCoro::waitFor(store->respondFriendRequest(QStringLiteral("usr_felix"), QStringLiteral("decline")));
        // After the decline, the reloaded list no longer contains felix at all.
        QVERIFY(!friendNamed(*store, QStringLiteral("felix")));
    }

    // The rows cover a non-200 success, a refusal and a 200 whose entry lacks required fields;
    // each must leave the list exactly as it was.
    void friendsReloadTakesOnly200_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");

        QTest::newRow("201") << 201 << QByteArray(R"({"friends":[]})");
        QTest::newRow("401") << 401 << QByteArray(R"({"error":"Nicht angemeldet."})");
        QTest::newRow("unreadable") << 200 << QByteArray(R"({"friends":[{"id":"x"}]})");
    }

    void friendsReloadTakesOnly200()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);

        StoreFixture f;
        auto store = f.makeStore();
        const QList<ZorvikFriend> friends{{.id = QStringLiteral("u2"),
                                           .username = QStringLiteral("jonas"),
                                           .display_name = QStringLiteral("Jonas"),
                                           .relationship = QStringLiteral("accepted")}};
        // The list is set by hand so that any replacement or clearing by the reload would show.
        store->setFriends(friends);
        f.server.script(QStringLiteral("GET"), friendsPath, {status, body});
        QCoro::waitFor(store->refreshFriends());
        QVERIFY(store->friends() == friends);
        QVERIFY(!store->toastMessage());
    }

    void openExistingConversationInPlace()
    {
        StoreFixture f;
        auto store = signedIn(f, QStringLiteral("anna"));
        // A server is selected first so the test can see the conversation take over from it.
        store->selectServer(store->servers().first());
        const QStringList before = dmIds(*store);
        const qsizetype jonasAt = before.indexOf(QStringLiteral("dm_anna_jonas"));
        QVERIFY(jonasAt >= 0);
        // The unread count must start above zero, otherwise its reset to 0 below would prove
        // nothing.
        QVERIFY(store->dms().at(jonasAt).unread_count.value_or(0) > 0);

        QCoro::waitFor(store->openOrCreateDm(QStringLiteral("usr_jonas")));
        // The open request names only the other user's id.
        QCOMPARE(bodyOf(f.server.requestsTo(QStringLiteral("POST"), dmsPath).first()),
                 QJsonObject({{QStringLiteral("user_id"), QStringLiteral("usr_jonas")}}));
        // An existing conversation keeps its place in the list; it is not moved or duplicated.
        QCOMPARE(dmIds(*store), before);
        QCOMPARE(store->dms().at(jonasAt).unread_count, std::optional<qint64>(0));
        // Opened from a server, the conversation leaves it.
        QVERIFY(!store->activeServerId());
        QCOMPARE(store->activeChannelId(), std::optional(QStringLiteral("dm_anna_jonas")));
        QCOMPARE(store->mainArea(), MainArea::chat);
        QCOMPARE(store->rightMode(), RightSidebarMode::none);
        // Messages load after openOrCreateDm returns, hence the wait; the conversation holds four
        // messages on the test server.
        QVERIFY(waitUntil([&] { return store->messages().size() == 4; }));
    }

    void openNewConversationAtTop()
    {
        StoreFixture f;
        auto store = signedIn(f, QStringLiteral("anna"));
        const QStringList before = dmIds(*store);
        QCoro::waitFor(store->openOrCreateDm(QStringLiteral("usr_sophie")));
        QCOMPARE(store->dms().size(), before.size() + 1);
        // A new conversation is put at the front, and the earlier ones follow in their old order.
        QCOMPARE(dmIds(*store).mid(1), before);
        const ZorvikDm created = store->dms().first();
        // Its name is the other user's display name, and it becomes the active channel.
        QCOMPARE(created.name, QStringLiteral("Sophie Wagner"));
        QCOMPARE(store->activeChannelId(), std::optional(created.id));

        // Opening it again finds the same conversation.
        QCoro::waitFor(store->openOrCreateDm(QStringLiteral("usr_sophie")));
        // The second open finds the conversation just created, so the count stays one above the
        // start.
        QCOMPARE(store->dms().size(), before.size() + 1);
    }

    void refusedConversationAndProfile_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("toast");

        // Each action gets the same three rows. The unreadable body carries both an empty "dm" and
        // an empty "user", so the same bytes serve both endpoints.
        for (const char* action : {"dm", "profile"}) {
            QTest::addRow("%s refused", action)
                << action << 404 << QByteArray(R"({"error":"Gibt es nicht."})") << "Gibt es nicht.";
            QTest::addRow("%s refused without text", action)
                << action << 500 << QByteArray() << "Anfrage fehlgeschlagen.";
            QTest::addRow("%s unreadable", action)
                << action << 200 << QByteArray(R"({"dm":{},"user":{}})") << "Anfrage fehlgeschlagen.";
        }
    }

    void refusedConversationAndProfile()
    {
        QFETCH(QString, action);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, toast);

        StoreFixture f;
        auto store = f.makeStore();
        const ZorvikUser me{.id = QStringLiteral("u1"),
                            .username = QStringLiteral("anna"),
                            .display_name = QStringLiteral("Anna")};
        store->setMe(me);
        store->setActiveServerId(QStringLiteral("s1"));
        // Both endpoints are scripted with the row's answer, although each row calls only one of
        // them.
        f.server.script(QStringLiteral("POST"), dmsPath, {status, body});
        f.server.script(QStringLiteral("PATCH"), profilePath, {status, body});
        if (action == QLatin1String("dm"))
            QCoro::waitFor(store->openOrCreateDm(QStringLiteral("u2")));
        else
            QCoro::waitFor(
                store->updateProfile(QStringLiteral("A"), QStringLiteral("online"), QString(), QString()));
        QCOMPARE(store->toastMessage(), std::optional(toast));
        // A refused or unreadable answer leaves the user, the conversation list and the active
        // server as they were.
        QCOMPARE(store->me(), std::optional(me));
        QVERIFY(store->dms().isEmpty());
        QCOMPARE(store->activeServerId(), std::optional(QStringLiteral("s1")));
    }

    void emptyProfileSentAsFourEmptyStrings()
    {
        StoreFixture f;
        auto store = f.makeStore();
        f.server.script(QStringLiteral("PATCH"), profilePath,
                        {200, R"({"user":{"id":"u1","username":"anna","display_name":"Anna S."}})"});
        QCoro::waitFor(store->updateProfile(QString(), QString(), QString(), QString()));
        // All four fields go out as empty strings; none is left out of the body.
        const QJsonObject empty{{QStringLiteral("display_name"), QString()},
                                {QStringLiteral("status"), QString()},
                                {QStringLiteral("custom_status"), QString()},
                                {QStringLiteral("bio"), QString()}};
        QCOMPARE(bodyOf(f.server.requestsTo(QStringLiteral("PATCH"), profilePath).first()), empty);
        // The stored user comes from the server's answer, "Anna S.", not from the empty values
        // sent.
        QCOMPARE(store->me()->display_name, QStringLiteral("Anna S."));
        QCOMPARE(store->toastMessage(), std::optional(QStringLiteral("Profil gespeichert.")));
    }

    void savedProfileReachesFriends()
    {
        StoreFixture f;
        auto anna = signedIn(f, QStringLiteral("anna"));
        auto jonas = signedIn(f, QStringLiteral("jonas"));
        // Waiting for both WebSocket clients makes sure jonas's store is connected before the
        // presence event is sent.
        QVERIFY(waitUntil([&] { return f.server.wsClientCount() == 2; }));

        QCoro::waitFor(anna->updateProfile(QStringLiteral(" Anna S. "), QStringLiteral("dnd"),
                                           QStringLiteral("Im Urlaub"), QString()));
        // The display name is stored trimmed; status and custom status are stored as given.
        QCOMPARE(anna->me()->display_name, QStringLiteral("Anna S."));
        QCOMPARE(anna->me()->status, std::optional(QStringLiteral("dnd")));
        QCOMPARE(anna->me()->custom_status, std::optional(QStringLiteral("Im Urlaub")));
        // Passing QString() as the bio leaves the stored bio unset rather than empty.
        QVERIFY(!anna->me()->bio);
        QCOMPARE(anna->toastMessage(), std::optional(QStringLiteral("Profil gespeichert.")));
        // Only "me" changes at once; friends learn of it through the presence event.
        QVERIFY(waitUntil([&] {
            const auto entry = friendNamed(*jonas, QStringLiteral("anna"));
            return entry && entry->custom_status == std::optional(QStringLiteral("Im Urlaub"));
        }));
        // The status travels in the same presence event as the custom status, so it is already
        // there once the wait succeeds.
        QCOMPARE(friendNamed(*jonas, QStringLiteral("anna"))->status, std::optional(QStringLiteral("dnd")));
    }
};

QTEST_MAIN(tst_Social)
#include "tst_social.moc"
