// Selections, the directory and member lists, and the server actions against the local test server.
#include "StoreFixture.h"
#include "TestSupport.h"
#include "platform/Clipboard.h"

#include <QClipboard>
#include <QCoroTask>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

using namespace zorvik::test;

namespace {

// Ids of servers in the test server's demo workspace; signed-in tests look them up with serverIn.
const QString kaffeeklatsch = QStringLiteral("srv_kaffeeklatsch");
const QString bergwandern = QStringLiteral("srv_bergwandern");

// Minimal channel whose name is its id; server_id stays unset unless given, which the selection
// tests rely on.
ZorvikChannel channel(const QString& id, const QString& type, std::optional<QString> serverId = std::nullopt)
{
    return ZorvikChannel{.id = id, .server_id = std::move(serverId), .type = type, .name = id};
}

// Server named after its id; its unread and mention maps are left unset, so unreadCounts sets them
// itself.
ZorvikServer server(const QString& id, QList<ZorvikChannel> channels = {})
{
    ZorvikServer s{.id = id, .name = QStringLiteral("Server ") + id};
    s.channels = std::move(channels);
    return s;
}

// Only id and channel vary; the author and content are fixed filler.
ZorvikMessage message(const QString& id, const QString& channelId)
{
    ZorvikMessage m;
    m.id = id;
    m.channel_id = channelId;
    m.author = ZorvikUser{.id = QStringLiteral("u1"),
                          .username = QStringLiteral("anna"),
                          .display_name = QStringLiteral("Anna")};
    m.content = QStringLiteral("Hallo");
    return m;
}

// Body shaped like a server action's answer: "server" always, "channel" only when a created
// channel is passed. channelAnswerEdgeCases uses both forms to reach both branches.
QByteArray serverAnswer(const ZorvikServer& s, const std::optional<ZorvikChannel>& created = std::nullopt)
{
    QJsonObject body{{QStringLiteral("server"), s.toJson()}};
    if (created)
        body.insert(QStringLiteral("channel"), created->toJson());
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

// A body that is not a JSON object yields an empty object, so the comparisons then fail rather
// than crash.
QJsonObject bodyOf(const RecordedRequest& request)
{
    return QJsonDocument::fromJson(request.body).object();
}

// Returns only after login has finished, so the store already holds the signed-in user's servers
// and conversations.
std::unique_ptr<ZorvikStore> signedIn(StoreFixture& f, const QString& username)
{
    auto store = f.makeStore();
    QCoro::waitFor(store->login(username, f.server.demoPassword()));
    return store;
}

// Returns a copy, so later changes to the store's list do not alter what a test holds; nullopt
// when no entry has the id.
std::optional<ZorvikServer> serverIn(const ZorvikStore& store, const QString& id)
{
    for (const ZorvikServer& s : store.servers()) {
        if (s.id == id)
            return s;
    }
    return std::nullopt;
}

// More than one means the list holds duplicate entries for that id.
qsizetype countOf(const ZorvikStore& store, const QString& id)
{
    return std::count_if(store.servers().cbegin(), store.servers().cend(),
                         [&](const ZorvikServer& s) { return s.id == id; });
}

// The selection after selectHomeFriends().
void verifyHome(const ZorvikStore& store)
{
    // Home has neither a server nor a channel selected, so both optionals must be empty.
    QVERIFY(!store.activeServerId());
    QVERIFY(!store.activeChannelId());
    QCOMPARE(store.mainArea(), MainArea::friends);
    QCOMPARE(store.rightMode(), RightSidebarMode::none);
}

} // namespace

class tst_Navigation : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each row runs one action from the same starting state. messagesKept says whether the one
    // seeded message and the has-more flag survive; joins is how many voice connections the
    // fixture saw start.
    void selectionStateTable_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("serverId"); // "" for none
        QTest::addColumn<QString>("channelId");
        QTest::addColumn<MainArea>("area");
        QTest::addColumn<RightSidebarMode>("right");
        QTest::addColumn<bool>("messagesKept");
        QTest::addColumn<int>("joins");

        // The store starts in server s0, channel c0, on the voice stage with the pins panel.
        QTest::newRow("home") << "home"
                              << ""
                              << "" << MainArea::friends << RightSidebarMode::none << true << 0;
        QTest::newRow("directory") << "discover"
                                   << ""
                                   << "" << MainArea::discover << RightSidebarMode::none << true << 0;
        // The first text channel is opened even though a voice channel comes before it in the
        // list, and the old messages go.
        QTest::newRow("server: first text channel after a voice channel")
            << "server-mixed"
            << "s1"
            << "t1" << MainArea::chat << RightSidebarMode::members << false << 0;
        // With only voice channels the first is shown on the voice stage without joining it, and
        // the messages stay.
        QTest::newRow("server: voice only, not joined")
            << "server-voice"
            << "s2"
            << "v2" << MainArea::voiceStage << RightSidebarMode::members << true << 0;
        // A server without channels leaves no channel selected but still clears the list.
        QTest::newRow("server: no channels")
            << "server-empty"
            << "s3"
            << "" << MainArea::chat << RightSidebarMode::members << false << 0;
        // A different text channel keeps the server and the pins panel but clears the messages.
        QTest::newRow("text channel") << "text"
                                      << "s0"
                                      << "t9" << MainArea::chat << RightSidebarMode::pins << false << 0;
        // Choosing the channel that is already open keeps its messages and its has-more flag.
        QTest::newRow("same text channel again")
            << "same-text"
            << "s0"
            << "c0" << MainArea::chat << RightSidebarMode::pins << true << 0;
        // A voice channel is joined once and keeps both the messages and the pins panel.
        QTest::newRow("voice channel") << "voice"
                                       << "s0"
                                       << "v9" << MainArea::voiceStage << RightSidebarMode::pins << true << 1;
        // A conversation belongs to no server and closes the right panel.
        QTest::newRow("conversation") << "dm"
                                      << ""
                                      << "d1" << MainArea::chat << RightSidebarMode::none << false << 0;
    }

    void selectionStateTable()
    {
        QFETCH(QString, action);
        QFETCH(QString, serverId);
        QFETCH(QString, channelId);
        QFETCH(MainArea, area);
        QFETCH(RightSidebarMode, right);
        QFETCH(bool, messagesKept);
        QFETCH(int, joins);

        // The starting state is set through setters; hasMoreMessages starts true so a reset to
        // false is visible.
        StoreFixture f;
        auto store = f.makeStore();
        store->setActiveServerId(QStringLiteral("s0"));
        store->setActiveChannelId(QStringLiteral("c0"));
        store->setMainArea(MainArea::voiceStage);
        store->setRightMode(RightSidebarMode::pins);
        store->setMessages({message(QStringLiteral("m0"), QStringLiteral("c0"))});
        store->setHasMoreMessages(true);

        // Channels built here carry no server id.
        const auto text = [](const char* id) { return channel(QLatin1String(id), QStringLiteral("text")); };
        const auto voice = [](const char* id) { return channel(QLatin1String(id), QStringLiteral("voice")); };
        if (action == QLatin1String("home"))
            store->selectHomeFriends();
        else if (action == QLatin1String("discover"))
            store->selectDiscover();
        else if (action == QLatin1String("server-mixed"))
            store->selectServer(server(QStringLiteral("s1"), {voice("v1"), text("t1"), text("t2")}));
        else if (action == QLatin1String("server-voice"))
            store->selectServer(server(QStringLiteral("s2"), {voice("v2"), voice("v3")}));
        else if (action == QLatin1String("server-empty"))
            store->selectServer(server(QStringLiteral("s3")));
        else if (action == QLatin1String("text"))
            store->selectChannel(text("t9"));
        else if (action == QLatin1String("same-text"))
            store->selectChannel(text("c0"));
        else if (action == QLatin1String("voice"))
            store->selectChannel(voice("v9"));
        else if (action == QLatin1String("dm"))
            store->selectDm(ZorvikDm{.id = QStringLiteral("d1"), .type = QStringLiteral("dm")});

        // value_or maps an empty optional to "", which is how the table writes no selection.
        QCOMPARE(store->activeServerId().value_or(QString()), serverId);
        QCOMPARE(store->activeChannelId().value_or(QString()), channelId);
        QCOMPARE(store->mainArea(), area);
        QCOMPARE(store->rightMode(), right);
        // Another conversation never shows the previous one's messages, not even until its page comes.
        QCOMPARE(store->messages().size(), messagesKept ? 1 : 0);
        // hasMoreMessages is not checked for a server without channels.
        if (action != QLatin1String("server-empty"))
            QCOMPARE(store->hasMoreMessages(), messagesKept);
        QCOMPARE(f.voice.starts, joins);
    }

    void voiceChannelJoinedOnlyWhenNotAlreadyIn()
    {
        StoreFixture f;
        auto store = f.makeStore();
        const ZorvikServer voiceOnly =
            server(QStringLiteral("s2"), {channel(QStringLiteral("v2"), QStringLiteral("voice"))});
        // Selecting a voice-only server shows its channel on the stage but starts no connection.
        store->selectServer(voiceOnly);
        QCOMPARE(f.voice.starts, 0);

        // Choosing the shown voice channel in the sidebar joins it, choosing it again does not.
        store->selectChannel(voiceOnly.channels.first());
        QCOMPARE(f.voice.starts, 1);
        QCOMPARE(store->connectedVoiceChannelId(), std::optional(QStringLiteral("v2")));
        // The area is moved away so the second choice can show that it returns to the voice stage
        // without joining again.
        store->setMainArea(MainArea::chat);
        store->selectChannel(voiceOnly.channels.first());
        QCOMPARE(f.voice.starts, 1);
        QCOMPARE(store->mainArea(), MainArea::voiceStage);
    }

    void unreadCounts_data()
    {
        QTest::addColumn<bool>("hasUnreadMap");
        QTest::addColumn<bool>("hasMentionMap");
        QTest::addColumn<bool>("mapsHoldChannel");

        // Absent maps stay absent, maps lacking the channel gain it at zero, held counts are
        // zeroed, and one map can be present without the other.
        QTest::newRow("maps absent stay absent") << false << false << false;
        QTest::newRow("maps without the channel gain it") << true << true << false;
        QTest::newRow("counts zeroed") << true << true << true;
        QTest::newRow("only the unread map") << true << false << true;
    }

    void unreadCounts()
    {
        QFETCH(bool, hasUnreadMap);
        QFETCH(bool, hasMentionMap);
        QFETCH(bool, mapsHoldChannel);

        StoreFixture f;
        auto store = f.makeStore();
        const QString other = QStringLiteral("t2");
        ZorvikServer s = server(QStringLiteral("s1"));
        // t2 holds 4 in every present map and must keep it; t1 holds 7 only when mapsHoldChannel
        // is set.
        QMap<QString, qint64> counts{{other, 4}};
        if (mapsHoldChannel)
            counts.insert(QStringLiteral("t1"), 7);
        if (hasUnreadMap)
            s.unread_by_channel = counts;
        if (hasMentionMap)
            s.mentions_by_channel = counts;
        store->setServers({server(QStringLiteral("s0")), s});
        // The conversation shares the id t1 with the channel, and selecting the channel zeroes its
        // count as well.
        store->setDms(
            {ZorvikDm{.id = QStringLiteral("t1"), .type = QStringLiteral("dm"), .unread_count = 3}});

        store->selectChannel(channel(QStringLiteral("t1"), QStringLiteral("text"), QStringLiteral("s1")));
        // Index 1 is s1, since the list keeps the order given to setServers.
        const ZorvikServer after = store->servers().at(1);
        QCOMPARE(after.unread_by_channel.has_value(), hasUnreadMap);
        QCOMPARE(after.mentions_by_channel.has_value(), hasMentionMap);
        // The -1 default tells a missing key from a zero. Example: in "maps without the channel
        // gain it" the maps hold only t2=4, and after the selection t1 reads 0, not -1.
        for (const auto& map : {after.unread_by_channel, after.mentions_by_channel}) {
            if (map) {
                QCOMPARE(map->value(QStringLiteral("t1"), -1), 0);
                QCOMPARE(map->value(other), 4);
            }
        }
        QCOMPARE(store->dms().first().unread_count, std::optional<qint64>(0));
    }

    void replyTargetKeptByConversationClearedByTextChannel()
    {
        StoreFixture f;
        auto store = f.makeStore();
        store->setReplyTarget(message(QStringLiteral("m1"), QStringLiteral("c0")));
        store->setEditingTarget(message(QStringLiteral("m2"), QStringLiteral("c0")));

        // A conversation keeps both targets.
        store->selectDm(ZorvikDm{.id = QStringLiteral("d1"), .type = QStringLiteral("dm")});
        QVERIFY(store->replyTarget());
        QVERIFY(store->editingTarget());
        // A voice channel keeps the reply target too.
        store->selectChannel(channel(QStringLiteral("v1"), QStringLiteral("voice")));
        QVERIFY(store->replyTarget());
        // Only a text channel clears both targets.
        store->selectChannel(channel(QStringLiteral("t1"), QStringLiteral("text")));
        QVERIFY(!store->replyTarget());
        QVERIFY(!store->editingTarget());
    }

    void openingAConversationWhoseIdWasSetAlready()
    {
        // Accepting a call sets the open id before the conversation is selected; the old
        // channel's messages must still go, and an empty page must not bring them back.
        StoreFixture f;
        auto store = f.makeStore();
        store->setActiveChannelId(QStringLiteral("c0"));
        store->setMessages({message(QStringLiteral("m0"), QStringLiteral("c0"))});
        // The open id equals d9 before selectDm, so the selection cannot rely on a changed id to
        // clear the list.
        store->setActiveChannelId(QStringLiteral("d9"));
        f.server.script(QStringLiteral("GET"), QStringLiteral("/api/channels/d9/messages"),
                        {200, R"({"has_more":false,"messages":[]})"});
        // hasMoreMessagesChanged serves as the sign that a page has been applied.
        QSignalSpy pageApplied(store.get(), &ZorvikStore::hasMoreMessagesChanged);
        store->selectDm(ZorvikDm{.id = QStringLiteral("d9"), .type = QStringLiteral("dm")});
        QVERIFY(store->messages().isEmpty());
        // Counting after the selection makes the wait below look for an emission from the page,
        // not from the selection.
        const qsizetype beforeAnswer = pageApplied.count();
        // First waits for the request itself, so the later emission belongs to its answer.
        QVERIFY(waitUntil([&] {
            return !f.server.requestsTo(QStringLiteral("GET"), QStringLiteral("/api/channels/d9/messages"))
                        .isEmpty();
        }));
        QVERIFY(waitUntil([&] { return pageApplied.count() > beforeAnswer; }));
        // The empty page leaves the list empty; m0 does not return.
        QVERIFY(store->messages().isEmpty());
    }

    void newConversationPageReplacesEmptiedList()
    {
        StoreFixture f;
        auto store = signedIn(f, QStringLiteral("anna"));
        const ZorvikServer cafe = *serverIn(*store, kaffeeklatsch);
        store->selectServer(cafe);
        // The server's channel page must have arrived, so the list is not empty before the switch.
        QVERIFY(waitUntil([&] { return !store->messages().isEmpty(); }));

        // The conversation's page is held back; until it comes the list stays empty.
        const QString dmPath = QStringLiteral("/api/channels/dm_anna_jonas/messages");
        const QJsonObject author{{QStringLiteral("id"), QStringLiteral("usr_jonas")},
                                 {QStringLiteral("username"), QStringLiteral("jonas")},
                                 {QStringLiteral("display_name"), QStringLiteral("Jonas Weber")}};
        const QJsonObject page{{QStringLiteral("id"), QStringLiteral("x1")},
                               {QStringLiteral("channel_id"), QStringLiteral("dm_anna_jonas")},
                               {QStringLiteral("author"), author},
                               {QStringLiteral("content"), QStringLiteral("Bis später!")},
                               {QStringLiteral("created_at"), qint64(1700000000000)}};
        // The conversation's page, holding one message, answers only after 300 ms.
        ScriptedAnswer late =
            ScriptedAnswer::json(200, QJsonObject{{QStringLiteral("has_more"), false},
                                                  {QStringLiteral("messages"), QJsonArray{page}}});
        late.delayMs = 300;
        f.server.script(QStringLiteral("GET"), dmPath, late);
        store->selectDm(store->dms().first());
        QCOMPARE(store->activeChannelId(), std::optional(QStringLiteral("dm_anna_jonas")));
        QVERIFY(store->messages().isEmpty());
        // The has-more flag is also reset while the page is pending.
        QVERIFY(!store->hasMoreMessages());
        // The late page fills the emptied list with exactly its one message.
        QVERIFY(waitUntil([&] { return store->messages().size() == 1; }));
        QCOMPARE(store->messages().first().id, QStringLiteral("x1"));
    }

    void directoryLoad()
    {
        StoreFixture f;
        auto store = signedIn(f, QStringLiteral("jonas"));
        store->selectDiscover();
        QVERIFY(waitUntil([&] { return !store->discoverServers().isEmpty(); }));
        QStringList names;
        // Marks each entry the signed-in user is a member of, so one comparison checks the names,
        // their order and the membership.
        for (const ZorvikDiscoverServer& entry : store->discoverServers())
            names.append(entry.name +
                         (entry.is_member.value_or(false) ? QStringLiteral(" (Mitglied)") : QString()));
        QCOMPARE(names, QStringList({QStringLiteral("Kaffeeklatsch (Mitglied)"),
                                     QStringLiteral("Bergwandern Allgäu")}));
        // The member count of the second entry comes from the directory answer.
        QCOMPARE(store->discoverServers().at(1).member_count, std::optional<qint64>(5));
    }

    void listLoadsTakeOnly200_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");

        // A success code other than 200, an error status, and a 200 whose lists are objects
        // instead of arrays.
        QTest::newRow("201 with a good body") << 201 << QByteArray(R"({"servers":[],"members":[]})");
        QTest::newRow("500") << 500 << QByteArray(R"({"error":"kaputt"})");
        QTest::newRow("200 unreadable") << 200 << QByteArray(R"({"servers":{},"members":{}})");
    }

    void listLoadsTakeOnly200()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);

        StoreFixture f;
        auto store = f.makeStore();
        // Both lists are seeded, so a rejected answer shows as an unchanged list.
        const QList<ZorvikDiscoverServer> directory{
            {.id = QStringLiteral("p1"), .name = QStringLiteral("Alt")}};
        const QList<ZorvikUser> members{{.id = QStringLiteral("u1"),
                                         .username = QStringLiteral("anna"),
                                         .display_name = QStringLiteral("Anna")}};
        store->setDiscoverServers(directory);
        store->setServerMembers(members);
        // Both endpoints answer the same way in each row.
        f.server.script(QStringLiteral("GET"), QStringLiteral("/api/servers/discover"), {status, body});
        f.server.script(QStringLiteral("GET"), QStringLiteral("/api/servers/s1/details"), {status, body});
        QCoro::waitFor(store->loadDiscoverServers());
        QCoro::waitFor(store->loadServerMembers(QStringLiteral("s1")));
        // One request per load, no more.
        QCOMPARE(f.server.requests().size(), 2);
        QVERIFY(store->discoverServers() == directory);
        QVERIFY(store->serverMembers() == members);
        // None of these rejected answers shows a toast.
        QVERIFY(!store->toastMessage());
    }

    void lateMemberListStillApplied()
    {
        StoreFixture f;
        auto store = f.makeStore();
        // One-member details body whose id, username and display name are all the given name.
        const auto membersOf = [](const char* username) {
            return QJsonDocument(
                       QJsonObject{{QStringLiteral("members"),
                                    QJsonArray{QJsonObject{
                                        {QStringLiteral("id"), QLatin1String(username)},
                                        {QStringLiteral("username"), QLatin1String(username)},
                                        {QStringLiteral("display_name"), QLatin1String(username)}}}}})
                .toJson(QJsonDocument::Compact);
        };
        // The first server's answer comes 300 ms late, after the second server's.
        ScriptedAnswer slow{200, membersOf("lena")};
        slow.delayMs = 300;
        f.server.script(QStringLiteral("GET"), QStringLiteral("/api/servers/s1/details"), slow);
        f.server.script(QStringLiteral("GET"), QStringLiteral("/api/servers/s2/details"),
                        {200, membersOf("jonas")});

        store->selectServer(server(QStringLiteral("s1")));
        store->selectServer(server(QStringLiteral("s2")));
        // The second server's list arrives first.
        QVERIFY(waitUntil([&] {
            return store->serverMembers().size() == 1 &&
                   store->serverMembers().first().id == QStringLiteral("jonas");
        }));
        // The late answer for the first server is still applied and replaces that list, while the
        // second server stays selected.
        QVERIFY(waitUntil([&] { return store->serverMembers().first().id == QStringLiteral("lena"); }));
        QCOMPARE(store->activeServerId(), std::optional(QStringLiteral("s2")));
    }

    void memberListOfSelectedServer()
    {
        StoreFixture f;
        auto store = signedIn(f, QStringLiteral("anna"));
        store->selectServer(*serverIn(*store, kaffeeklatsch));
        // Eight members in the demo workspace; index 2 is the one with a nickname and a role.
        QVERIFY(waitUntil([&] { return store->serverMembers().size() == 8; }));
        const ZorvikUser lena = store->serverMembers().at(2);
        QCOMPARE(lena.nickname, std::optional(QStringLiteral("Lenchen")));
        QCOMPARE(lena.role_name, std::optional(QStringLiteral("Stammgast")));
        // The member list carries no email.
        QVERIFY(!lena.email);
    }

    void createServerFromTemplate()
    {
        StoreFixture f;
        auto store = signedIn(f, QStringLiteral("anna"));
        const qsizetype before = store->servers().size();
        QCoro::waitFor(store->createServer(QStringLiteral(" Lernkreis "), QStringLiteral("study"), true));

        const auto sent = f.server.requestsTo(QStringLiteral("POST"), QStringLiteral("/api/servers"));
        QCOMPARE(sent.size(), 1);
        // The name is sent as typed, with its spaces, along with the template and the public flag.
        QCOMPARE(bodyOf(sent.first()), (QJsonObject{{QStringLiteral("name"), QStringLiteral(" Lernkreis ")},
                                                    {QStringLiteral("template"), QStringLiteral("study")},
                                                    {QStringLiteral("is_public"), true}}));
        QCOMPARE(store->servers().size(), before + 1);
        // The new server is appended at the end; its stored name is trimmed, and it opens with its
        // first channel in chat with the members panel.
        const ZorvikServer created = store->servers().last();
        QCOMPARE(created.name, QStringLiteral("Lernkreis"));
        QCOMPARE(created.is_public, std::optional(true));
        QCOMPARE(store->activeServerId(), std::optional(created.id));
        QCOMPARE(store->activeChannelId(), std::optional(created.channels.first().id));
        QCOMPARE(created.channels.first().name, QStringLiteral("allgemein"));
        QCOMPARE(store->mainArea(), MainArea::chat);
        QCOMPARE(store->rightMode(), RightSidebarMode::members);
    }

    void createServerAlreadyListedAddsSecondEntry()
    {
        StoreFixture f;
        auto store = f.makeStore();
        const ZorvikServer existing =
            server(QStringLiteral("s1"), {channel(QStringLiteral("t1"), QStringLiteral("text"))});
        store->setServers({existing});
        // The answer repeats a server already in the list.
        f.server.script(QStringLiteral("POST"), QStringLiteral("/api/servers"),
                        {201, serverAnswer(existing)});
        QCoro::waitFor(store->createServer(QStringLiteral("Doppelt"), QStringLiteral("blank"), false));
        // It is appended as a second entry with the same id rather than replacing the first, and
        // its first channel opens.
        QCOMPARE(countOf(*store, QStringLiteral("s1")), 2);
        QCOMPARE(store->activeChannelId(), std::optional(QStringLiteral("t1")));
    }

    // Refused answers of the server actions that decode a server: the error text, nothing else.
    void refusedServerActions_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("toast");

        // Per action: a 403 with an error text, a 200 whose server lacks required fields, and a
        // 300 with a valid body, so only success codes are decoded. Without an error text the
        // toast is the general failure text.
        const QByteArray refused = R"({"error":"Nicht erlaubt."})";
        const QByteArray unreadable = R"({"server":{"id":"s9"}})";
        for (const char* action : {"create", "channel", "join"}) {
            QTest::addRow("%s refused", action) << action << 403 << refused << "Nicht erlaubt.";
            QTest::addRow("%s unreadable", action)
                << action << 200 << unreadable << "Anfrage fehlgeschlagen.";
            QTest::addRow("%s 300", action)
                << action << 300 << serverAnswer(server(QStringLiteral("s9"))) << "Anfrage fehlgeschlagen.";
        }
        // A channel answer without a "server" is rejected as well.
        QTest::newRow("channel answer without server")
            << "channel" << 200 << QByteArray(R"({"channel":{"id":"c","type":"text","name":"x"}})")
            << "Anfrage fehlgeschlagen.";
    }

    void refusedServerActions()
    {
        QFETCH(QString, action);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, toast);

        StoreFixture f;
        auto store = f.makeStore();
        // One server, active, with no channel selected; the checks below expect exactly this state
        // afterwards.
        const QList<ZorvikServer> servers{
            server(QStringLiteral("s1"), {channel(QStringLiteral("t1"), QStringLiteral("text"))})};
        store->setServers(servers);
        store->setActiveServerId(QStringLiteral("s1"));
        // All three routes are scripted, so whichever action runs meets the row's answer.
        f.server.script(QStringLiteral("POST"), QStringLiteral("/api/servers"), {status, body});
        f.server.script(QStringLiteral("POST"), QStringLiteral("/api/servers/s1/channels"), {status, body});
        f.server.script(QStringLiteral("POST"), QStringLiteral("/api/servers/s9/join-public"),
                        {status, body});
        if (action == QLatin1String("create"))
            QCoro::waitFor(store->createServer(QStringLiteral("Neu"), QStringLiteral("blank"), false));
        else if (action == QLatin1String("channel"))
            QCoro::waitFor(store->createChannel(QStringLiteral("neu"), QStringLiteral("text")));
        else
            QCoro::waitFor(store->joinPublicServer(QStringLiteral("s9")));

        // Only the toast changes: the list, the active server and the empty channel selection all
        // stay.
        QCOMPARE(store->toastMessage(), std::optional(toast));
        QVERIFY(store->servers() == servers);
        QCOMPARE(store->activeServerId(), std::optional(QStringLiteral("s1")));
        QVERIFY(!store->activeChannelId());
    }

    void serverActionsWithoutAnswerShowNothing()
    {
        StoreFixture f;
        QStringList copied;
        // The store is built by hand so copyToClipboard can be replaced by a recorder.
        ZorvikStoreServices services{&f.keychain, f.cache.get(), nullptr, f.userDefaults.get(), 2000};
        services.copyToClipboard = [&](const QString& text) { copied.append(text); };
        // Endpoints no server answers, so every action ends without a response.
        ZorvikStore store(StoreFixture::unreachableEndpoints(), services);
        const QList<ZorvikServer> servers{server(QStringLiteral("s1"))};
        store.setServers(servers);
        store.setActiveServerId(QStringLiteral("s1"));

        QCoro::waitFor(store.createServer(QStringLiteral("Neu"), QStringLiteral("blank"), false));
        QCoro::waitFor(store.createInviteForActiveServer());
        QCoro::waitFor(store.createChannel(QStringLiteral("neu"), QStringLiteral("voice")));
        QCoro::waitFor(store.leaveActiveServer());
        QCoro::waitFor(store.joinPublicServer(QStringLiteral("s2")));
        // Without any answer none of the five actions shows a toast, copies a link or changes the
        // list or selection.
        QVERIFY(!store.toastMessage());
        QVERIFY(copied.isEmpty());
        QVERIFY(store.servers() == servers);
        QCOMPARE(store.activeServerId(), std::optional(QStringLiteral("s1")));
    }

    void inviteLinkOnClipboard()
    {
        StoreFixture f;
        auto store = signedIn(f, QStringLiteral("anna"));
        store->selectServer(*serverIn(*store, kaffeeklatsch));
        QCoro::waitFor(store->createInviteForActiveServer());

        QCOMPARE(f.clipboard.size(), 1);
        // The link is the API base, "/invite/" and the code; the workspace must map that code back
        // to the server.
        const QString prefix = f.server.apiBase() + QStringLiteral("/invite/");
        QVERIFY(f.clipboard.first().startsWith(prefix));
        const QString code = f.clipboard.first().mid(prefix.size());
        QVERIFY(!code.isEmpty());
        QCOMPARE(f.server.workspace().inviteTarget(code), std::optional(kaffeeklatsch));
        // The toast names the code alone.
        QCOMPARE(store->toastMessage(), std::optional(QStringLiteral("Einladungslink kopiert: ") + code));
        // The invite request is sent with an empty JSON object as body.
        QCOMPARE(
            f.server
                .requestsTo(QStringLiteral("POST"), QStringLiteral("/api/servers/srv_kaffeeklatsch/invites"))
                .first()
                .body,
            QByteArray("{}"));
    }

    void inviteAnswerWithoutCode_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("toast");

        // An answer without an invite shows its error text; a code that is not a string, an invite
        // that is not an object, or a body that is not JSON show the general failure text.
        QTest::newRow("no invite") << 200 << QByteArray(R"({"error":"Kein Code."})") << "Kein Code.";
        QTest::newRow("code not a string")
            << 201 << QByteArray(R"({"invite":{"code":42}})") << "Anfrage fehlgeschlagen.";
        QTest::newRow("invite not an object")
            << 200 << QByteArray(R"({"invite":"abc"})") << "Anfrage fehlgeschlagen.";
        QTest::newRow("not JSON") << 200 << QByteArray("abc") << "Anfrage fehlgeschlagen.";
        // An error status shows the error text even when the body holds a code.
        QTest::newRow("refused with a code")
            << 403 << QByteArray(R"({"invite":{"code":"x"},"error":"Verboten."})") << "Verboten.";
    }

    void inviteAnswerWithoutCode()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, toast);

        StoreFixture f;
        auto store = f.makeStore();
        store->setActiveServerId(QStringLiteral("s1"));
        f.server.script(QStringLiteral("POST"), QStringLiteral("/api/servers/s1/invites"), {status, body});
        QCoro::waitFor(store->createInviteForActiveServer());
        QCOMPARE(store->toastMessage(), std::optional(toast));
        // No row writes to the clipboard.
        QVERIFY(f.clipboard.isEmpty());
    }

    void serverActionsNeedActiveServer()
    {
        StoreFixture f;
        auto store = f.makeStore();
        // Without an active server none of the three actions sends a request or shows a toast.
        QCoro::waitFor(store->createInviteForActiveServer());
        QCoro::waitFor(store->createChannel(QStringLiteral("neu"), QStringLiteral("text")));
        QCoro::waitFor(store->leaveActiveServer());
        QVERIFY(f.server.requests().isEmpty());
        QVERIFY(!store->toastMessage());
    }

    void createTextChannel()
    {
        StoreFixture f;
        auto store = signedIn(f, QStringLiteral("anna"));
        // Waits for the store's websocket connection, so the event about the new channel reaches
        // it.
        QVERIFY(waitUntil([&] { return f.server.wsClientCount() == 1; }));
        store->selectServer(*serverIn(*store, kaffeeklatsch));
        const qsizetype channelsBefore = serverIn(*store, kaffeeklatsch)->channels.size();
        // Clears the request log, so later lookups see only what follows the create.
        f.server.clearRequests();

        QCoro::waitFor(store->createChannel(QStringLiteral("neuigkeiten"), QStringLiteral("text")));
        const auto sent = f.server.requestsTo(QStringLiteral("POST"),
                                              QStringLiteral("/api/servers/srv_kaffeeklatsch/channels"));
        QCOMPARE(bodyOf(sent.first()), (QJsonObject{{QStringLiteral("name"), QStringLiteral("neuigkeiten")},
                                                    {QStringLiteral("type"), QStringLiteral("text")}}));
        const ZorvikServer updated = *serverIn(*store, kaffeeklatsch);
        // The new channel is appended to its server, opened and shown in chat.
        QCOMPARE(updated.channels.size(), channelsBefore + 1);
        QCOMPARE(store->activeChannelId(), std::optional(updated.channels.last().id));
        QCOMPARE(store->mainArea(), MainArea::chat);
        // The members hear of it and fetch the server again.
        QVERIFY(waitUntil([&] {
            // The members learn of the new channel from the server and fetch its summary again;
            // the wait passes once that request arrives.
            return !f.server
                        .requestsTo(QStringLiteral("GET"),
                                    QStringLiteral("/api/servers/srv_kaffeeklatsch/summary"))
                        .isEmpty();
        }));
    }

    void createVoiceChannelJoinsIt()
    {
        StoreFixture f;
        auto store = signedIn(f, QStringLiteral("anna"));
        store->selectServer(*serverIn(*store, kaffeeklatsch));
        // A new voice channel is opened on the voice stage and joined once.
        QCoro::waitFor(store->createChannel(QStringLiteral("Werkstatt"), QStringLiteral("voice")));
        const ZorvikChannel created = serverIn(*store, kaffeeklatsch)->channels.last();
        QCOMPARE(created.type, QStringLiteral("voice"));
        QCOMPARE(store->activeChannelId(), std::optional(created.id));
        QCOMPARE(store->mainArea(), MainArea::voiceStage);
        QCOMPARE(f.voice.starts, 1);
        QCOMPARE(store->connectedVoiceChannelId(), std::optional(created.id));
    }

    void channelAnswerEdgeCases()
    {
        StoreFixture f;
        auto store = f.makeStore();
        ZorvikServer s1 =
            server(QStringLiteral("s1"), {channel(QStringLiteral("t1"), QStringLiteral("text"))});
        store->setServers({server(QStringLiteral("s0")), s1});
        store->setActiveServerId(QStringLiteral("s1"));
        store->setActiveChannelId(QStringLiteral("t1"));

        // Without "channel": the server is replaced in place, the selection stays.
        ZorvikServer renamed = s1;
        // Same id, new name, so the answer can be told from the entry it replaces.
        renamed.name = QStringLiteral("Umbenannt");
        f.server.script(QStringLiteral("POST"), QStringLiteral("/api/servers/s1/channels"),
                        {200, serverAnswer(renamed)});
        QCoro::waitFor(store->createChannel(QStringLiteral("neu"), QStringLiteral("text")));
        // Replaced in place at index 1, not appended.
        QCOMPARE(store->servers().size(), 2);
        QCOMPARE(store->servers().at(1).name, QStringLiteral("Umbenannt"));
        QCOMPARE(store->activeChannelId(), std::optional(QStringLiteral("t1")));
        QVERIFY(!store->toastMessage());

        // The server left the list while the request ran: nothing is added, the new channel still opens.
        f.server.script(QStringLiteral("POST"), QStringLiteral("/api/servers/s1/channels"),
                        {200, serverAnswer(renamed, channel(QStringLiteral("t5"), QStringLiteral("text"),
                                                            QStringLiteral("s1")))});
        // The server is removed from the list before the request runs.
        store->setServers({server(QStringLiteral("s0"))});
        QCoro::waitFor(store->createChannel(QStringLiteral("neu"), QStringLiteral("text")));
        QCOMPARE(store->servers().size(), 1);
        QCOMPARE(store->activeChannelId(), std::optional(QStringLiteral("t5")));
    }

    void leaveKeepsVoiceConnection()
    {
        StoreFixture f;
        auto store = signedIn(f, QStringLiteral("jonas"));
        const ZorvikServer cafe = *serverIn(*store, kaffeeklatsch);
        store->selectServer(cafe);
        // Index 3 of this demo server's channels is a voice channel, as the next line asserts.
        const ZorvikChannel room = cafe.channels.at(3);
        QCOMPARE(room.type, QStringLiteral("voice"));
        store->selectChannel(room);
        const qsizetype before = store->servers().size();

        QCoro::waitFor(store->leaveActiveServer());
        // The server leaves the list and the selection goes home, while the voice connection in
        // that server stays up.
        QCOMPARE(store->servers().size(), before - 1);
        QVERIFY(!serverIn(*store, kaffeeklatsch));
        verifyHome(*store);
        QCOMPARE(store->connectedVoiceChannelId(), std::optional(room.id));
        // The leave request is sent with an empty JSON object as body.
        QCOMPARE(
            f.server
                .requestsTo(QStringLiteral("POST"), QStringLiteral("/api/servers/srv_kaffeeklatsch/leave"))
                .first()
                .body,
            QByteArray("{}"));
    }

    void refusedLeaveChangesNothing()
    {
        StoreFixture f;
        auto store = signedIn(f, QStringLiteral("anna"));
        store->selectServer(*serverIn(*store, kaffeeklatsch));
        const QList<ZorvikServer> servers = store->servers();
        const auto channelBefore = store->activeChannelId();

        // The signed-in user owns this server, so the leave is refused with the server's text and
        // nothing changes.
        QCoro::waitFor(store->leaveActiveServer());
        QCOMPARE(store->toastMessage(),
                 std::optional(QStringLiteral("Als Inhaber kannst du deinen Server nicht verlassen.")));
        QVERIFY(store->servers() == servers);
        QCOMPARE(store->activeServerId(), std::optional(kaffeeklatsch));
        QCOMPARE(store->activeChannelId(), channelBefore);
    }

    void joinPublicServer()
    {
        StoreFixture f;
        auto store = signedIn(f, QStringLiteral("jonas"));
        const qsizetype before = store->servers().size();
        QCoro::waitFor(store->joinPublicServer(bergwandern));
        // The joined server is appended, selected and opened at one of its channels, and the
        // workspace now lists the user as a member.
        QCOMPARE(store->servers().size(), before + 1);
        QCOMPARE(store->servers().last().id, bergwandern);
        QCOMPARE(store->activeServerId(), std::optional(bergwandern));
        QCOMPARE(store->activeChannelId(), std::optional(QStringLiteral("ch_bergwandern_touren")));
        QVERIFY(f.server.workspace().server(bergwandern)->member(QStringLiteral("usr_jonas")));
        // The directory learns of it only with its next load.
        QVERIFY(store->discoverServers().isEmpty());
    }

    void joinPublicServerReplacesInPlace()
    {
        StoreFixture f;
        auto store = signedIn(f, QStringLiteral("jonas"));
        ZorvikServer stale = server(bergwandern);
        // A stale entry with the same id sits between two others.
        store->setServers({server(QStringLiteral("s0")), stale, server(QStringLiteral("s2"))});
        QCoro::waitFor(store->joinPublicServer(bergwandern));
        // The answer replaces it at index 1 with the server's real name; the count stays three.
        QCOMPARE(store->servers().size(), 3);
        QCOMPARE(store->servers().at(1).name, QStringLiteral("Bergwandern Allgäu"));
        QCOMPARE(store->activeServerId(), std::optional(bergwandern));
    }

    void serverIdStaysOneSegment()
    {
        StoreFixture f;
        auto store = f.makeStore();
        // Slashes in the id are percent-encoded, so the request stays under the join path as one
        // segment.
        QCoro::waitFor(store->joinPublicServer(QStringLiteral("x/../../friends/request")));
        QCOMPARE(f.server.requests().size(), 1);
        QCOMPARE(f.server.requests().first().path,
                 QStringLiteral("/api/servers/x%2F..%2F..%2Ffriends%2Frequest/join-public"));
    }

    void systemClipboardReceivesText()
    {
        // The system clipboard needs a GUI application, which QTEST_MAIN provides here.
        QVERIFY(qobject_cast<QGuiApplication*>(QCoreApplication::instance()));
        const QString link = QStringLiteral("https://zorvik.example/invite/kaffee");
        copyTextToClipboard(link);
        QCOMPARE(QGuiApplication::clipboard()->text(), link);
    }
};

// QTEST_MAIN, not the guiless form, because systemClipboardReceivesText needs a QGuiApplication.
QTEST_MAIN(tst_Navigation)
#include "tst_navigation.moc"
