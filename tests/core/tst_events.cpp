// The realtime event dispatcher: every event type's effect and its ignore rules.
#include "StoreFixture.h"
#include "TestSupport.h"
#include "core/NativeNotifier.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

#include <limits>

using namespace zorvik::test;

namespace {

// Username is the lower-cased name and display name is the name as given, so user("u2", "Jonas")
// has username "jonas".
QJsonObject user(const QString& id, const QString& name)
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("username"), name.toLower()},
            {QStringLiteral("display_name"), name}};
}

// The author's display name is always "Jonas" whatever authorId is, and created_at is fixed. Only
// the id, channel, author id and content vary between calls.
QJsonObject message(const QString& id, const QString& channel, const QString& authorId,
                    const QString& content = {})
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("channel_id"), channel},
            {QStringLiteral("author"), user(authorId, QStringLiteral("Jonas"))},
            {QStringLiteral("content"), content},
            {QStringLiteral("created_at"), qint64(1700000000000)}};
}

// Username and display name both equal the id, and muted and deafened are always false, so only
// the id and speaking differ between participants.
QJsonObject participant(const QString& userId, bool speaking = false)
{
    return {{QStringLiteral("user_id"), userId},      {QStringLiteral("username"), userId},
            {QStringLiteral("display_name"), userId}, {QStringLiteral("muted"), false},
            {QStringLiteral("deafened"), false},      {QStringLiteral("speaking"), speaking}};
}

// Serialises the event compactly and passes the bytes to handleWsEvent, the same entry point the
// malformed rows of ignoresWhatIsNotAnEvent use. The store's own parsing therefore runs in every
// test.
void send(ZorvikStore& store, const QJsonObject& event)
{
    store.handleWsEvent(QJsonDocument(event).toJson(QJsonDocument::Compact));
}

// Applied only to JSON built by message(), which these tests expect to be readable.
ZorvikMessage readMessage(const QJsonObject& json)
{
    return *ZorvikMessage::fromJson(json);
}

// Counts the notifications the store posts, without a notification server.
class RecordingNotifier : public NativeNotifier
{
public:
    RecordingNotifier() : NativeNotifier([] { return false; }) {}
    // Every notification is kept in posting order as a (title, body) pair. Tests can then count
    // them and compare the first and last without a notification server.
    void post(const QString& title, const QString& body) override { posted.append({title, body}); }
    QList<QPair<QString, QString>> posted;
};

// Typing notices expire sooner here than the four seconds of the application.
constexpr std::chrono::milliseconds typingExpiry(1200);

// A store in a known state: the own user "me" named Anna, one server "s1", and the open
// conversation "open" holding m1 from u2. Throughout the tests, u2 stands for another user and any
// channel other than "open" counts as elsewhere.
struct EventFixture
{
    StoreFixture f;
    RecordingNotifier notifier;
    std::unique_ptr<ZorvikStore> store;

    EventFixture()
    {
        // f.voice is the recording voice engine; the voice tests read its received, tones and
        // stops.
        ZorvikStoreServices services{&f.keychain,          f.cache.get(), &notifier,
                                     f.userDefaults.get(), 5000,          &f.voice};
        // Shortened so the expiry test waits about 1.2 s rather than four.
        services.durations.typingExpiry = typingExpiry;
        // A session token for anna is stored before the store is built. sessionRevokedSignsOut
        // later checks that the keychain ends empty.
        f.keychain.items.insert(QStringLiteral("session_token"),
                                f.server.issueSessionFor(QStringLiteral("anna")));
        store = std::make_unique<ZorvikStore>(f.endpoints(), services);
        // Own-user rows in the tests use this id "me" to show that the user's own events are
        // ignored.
        store->setMe(*ZorvikUser::fromJson(user(QStringLiteral("me"), QStringLiteral("Anna"))));
        ZorvikServer server{.id = QStringLiteral("s1"), .name = QStringLiteral("Kaffeeklatsch")};
        store->setServers({server});
        store->setActiveChannelId(QStringLiteral("open"));
        // m1 is the only message at the start, so message counts in the tests begin at 1.
        store->setMessages(
            {readMessage(message(QStringLiteral("m1"), QStringLiteral("open"), QStringLiteral("u2")))});
    }
};

} // namespace

class tst_Events : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each row is input the dispatcher must drop without emitting changed: unparsable text, a
    // non-object, or an object whose type is missing, not a string, or not a known event.
    void ignoresWhatIsNotAnEvent_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("not json") << QByteArray("hallo");
        QTest::newRow("array") << QByteArray("[1]");
        QTest::newRow("no type") << QByteArray(R"({"message_id":"m1"})");
        QTest::newRow("numeric type") << QByteArray(R"({"type":7,"message_id":"m1"})");
        QTest::newRow("unknown type") << QByteArray(R"({"type":"message_vanished","message_id":"m1"})");
    }

    void ignoresWhatIsNotAnEvent()
    {
        QFETCH(QByteArray, data);
        EventFixture e;
        // Any emission of changed would mean some state was touched, so a count of zero shows the
        // input was dropped whole.
        QSignalSpy spy(e.store.get(), &ZorvikStore::changed);
        e.store->handleWsEvent(data);
        QCOMPARE(spy.count(), 0);
    }

    void helloSetsOnlineAndRooms()
    {
        EventFixture e;
        // A room "alt" that the hello does not name; its disappearance shows hello replaces the
        // room map rather than merging into it.
        e.store->setVoiceRooms({{QStringLiteral("alt"), {}}});
        send(*e.store, {{QStringLiteral("type"), QStringLiteral("hello")},
                        {QStringLiteral("voice_rooms"),
                         QJsonObject{{QStringLiteral("v1"), QJsonArray{participant("u2")}}}}});
        QVERIFY(e.store->connectionOnline());
        QCOMPARE(e.store->voiceRooms().keys(), QStringList{QStringLiteral("v1")});

        // An unreadable map leaves the rooms, online is still set.
        e.store->setConnectionOnline(false);
        // The participant list holds a number instead of an object, so the whole map is unreadable
        // and the rooms stay as {"v1"}.
        send(*e.store, {{QStringLiteral("type"), QStringLiteral("hello")},
                        {QStringLiteral("voice_rooms"), QJsonObject{{QStringLiteral("v2"), QJsonArray{1}}}}});
        QVERIFY(e.store->connectionOnline());
        QCOMPARE(e.store->voiceRooms().keys(), QStringList{QStringLiteral("v1")});
    }

    void messageCreatedInOpenConversation()
    {
        EventFixture e;
        // u2 is shown as typing before the message arrives, to show that a new message from u2
        // clears it.
        e.store->setTypingUsers({{QStringLiteral("u2"), QStringLiteral("Jonas")}});
        send(*e.store, {{QStringLiteral("type"), QStringLiteral("message_created")},
                        {QStringLiteral("message"), message("m2", "open", "u2", "Hallo zusammen")}});
        // Appended at the end: m1 stays first and m2 is last.
        QCOMPARE(e.store->messages().size(), 2);
        QCOMPARE(e.store->messages().last().id, QStringLiteral("m2"));
        QVERIFY(e.store->typingUsers().isEmpty());

        // A duplicate id leaves the list, but still clears typing and marks read.
        e.store->setTypingUsers({{QStringLiteral("u2"), QStringLiteral("Jonas")}});
        // Same id m2 with other content: the content check below shows the list keeps the first
        // copy.
        QJsonObject changed = message("m2", "open", "u2", "anders");
        send(*e.store, {{QStringLiteral("type"), QStringLiteral("message_created")},
                        {QStringLiteral("message"), changed}});
        QCOMPARE(e.store->messages().size(), 2);
        QCOMPARE(e.store->messages().last().content, QStringLiteral("Hallo zusammen"));
        QVERIFY(e.store->typingUsers().isEmpty());
        // Read marks go out asynchronously, so the test waits until both events (the new message
        // and its duplicate) have each posted one.
        QVERIFY(waitUntil([&] {
            return e.f.server.requestsTo(QStringLiteral("POST"), QStringLiteral("/api/channels/open/read"))
                       .size() == 2;
        }));
        // The read mark body is an empty JSON object.
        QCOMPARE(e.f.server.requestsTo(QStringLiteral("POST"), QStringLiteral("/api/channels/open/read"))
                     .first()
                     .body,
                 QByteArray("{}"));
        // Messages in the open conversation post no notification, even from another user.
        QVERIFY(e.notifier.posted.isEmpty());
    }

    void messageCreatedElsewhere()
    {
        EventFixture e;
        // Channel c7 is not the open conversation and the event names server s1, so the message
        // counts toward s1's unread map instead of the message list.
        const QJsonObject event{{QStringLiteral("type"), QStringLiteral("message_created")},
                                {QStringLiteral("message"), message("x1", "c7", "u2", "")},
                                {QStringLiteral("server_id"), QStringLiteral("s1")}};
        send(*e.store, event);
        // The same id sent twice is counted twice and notified twice; s1 had no unread map at the
        // start and now holds c7 = 2.
        send(*e.store, event);
        QCOMPARE(e.store->servers().first().unread_by_channel->value(QStringLiteral("c7")), 2);
        // The mention map stays unset for this message, which mentions no one.
        QVERIFY(!e.store->servers().first().mentions_by_channel);
        QCOMPARE(e.store->messages().size(), 1);
        QCOMPARE(e.notifier.posted.size(), 2);
        // Empty content gives "Dateianhang gesendet" as the body, with the author's display name
        // as the title.
        QCOMPARE(e.notifier.posted.first(),
                 qMakePair(QStringLiteral("Jonas"), QStringLiteral("Dateianhang gesendet")));

        // The user's own messages elsewhere count nothing and notify nothing.
        send(*e.store, {{QStringLiteral("type"), QStringLiteral("message_created")},
                        {QStringLiteral("message"), message("x2", "c7", "me", "selbst")},
                        {QStringLiteral("server_id"), QStringLiteral("s1")}});
        QCOMPARE(e.store->servers().first().unread_by_channel->value(QStringLiteral("c7")), 2);
        QCOMPARE(e.notifier.posted.size(), 2);

        // A count at the largest value stays there.
        constexpr qint64 top = std::numeric_limits<qint64>::max();
        e.store->editServers([&](QList<ZorvikServer>& servers) {
            servers.first().unread_by_channel->insert(QStringLiteral("c7"), top);
        });
        send(*e.store, {{QStringLiteral("type"), QStringLiteral("message_created")},
                        {QStringLiteral("message"), message("x3", "c7", "u2", "noch eine")},
                        {QStringLiteral("server_id"), QStringLiteral("s1")}});
        QCOMPARE(e.store->servers().first().unread_by_channel->value(QStringLiteral("c7")), top);
    }

    void messageCreatedMovesConversationToTheFront()
    {
        EventFixture e;
        // Builds a DM entry whose name equals its id.
        const auto dm = [](const QString& id) {
            return QJsonObject{{QStringLiteral("id"), id},
                               {QStringLiteral("type"), QStringLiteral("dm")},
                               {QStringLiteral("name"), id},
                               {QStringLiteral("unread_count"), 4}};
        };
        e.store->setDms({*ZorvikDm::fromJson(dm("d1")), *ZorvikDm::fromJson(dm("d2"))});
        // d2 starts second. A message in it with a readable "dm" object moves it to the front
        // without adding a third entry, and posts one notification.
        send(*e.store, {{QStringLiteral("type"), QStringLiteral("message_created")},
                        {QStringLiteral("message"), message("x1", "d2", "u2", "Hi")},
                        {QStringLiteral("dm"), dm("d2")}});
        QCOMPARE(e.store->dms().size(), 2);
        QCOMPARE(e.store->dms().first().id, QStringLiteral("d2"));
        QCOMPARE(e.notifier.posted.size(), 1);

        // An unreadable "dm" skips only the reordering.
        send(*e.store, {{QStringLiteral("type"), QStringLiteral("message_created")},
                        {QStringLiteral("message"), message("x2", "open", "u2", "Hi")},
                        {QStringLiteral("dm"), QJsonObject{{QStringLiteral("id"), 5}}}});
        QCOMPARE(e.store->dms().first().id, QStringLiteral("d2"));
        QCOMPARE(e.store->messages().size(), 2);
    }

    void updatesAndDeletes()
    {
        EventFixture e;
        // All three types replace the stored message that has the same id. Each pass shows this by
        // the content becoming the type's own name.
        for (const char* type : {"message_updated", "reaction_updated", "poll_updated"}) {
            send(*e.store, {{QStringLiteral("type"), QLatin1String(type)},
                            {QStringLiteral("message"), message("m1", "open", "u2", QLatin1String(type))}});
            QCOMPARE(e.store->messages().first().content, QLatin1String(type));
        }
        // Unknown ids and unreadable messages change nothing.
        send(*e.store, {{QStringLiteral("type"), QStringLiteral("message_updated")},
                        {QStringLiteral("message"), message("zz", "open", "u2", "x")}});
        // An object with only an id cannot be read as a message and leaves m1 as it was.
        send(*e.store,
             {{QStringLiteral("type"), QStringLiteral("message_updated")},
              {QStringLiteral("message"), QJsonObject{{QStringLiteral("id"), QStringLiteral("m1")}}}});
        QCOMPARE(e.store->messages().size(), 1);
        QCOMPARE(e.store->messages().first().content, QStringLiteral("poll_updated"));

        // Deleting removes every copy of the id.
        e.store->setMessages({readMessage(message("m1", "open", "u2")),
                              readMessage(message("m2", "open", "u2")),
                              readMessage(message("m1", "open", "u2"))});
        send(*e.store, {{QStringLiteral("type"), QStringLiteral("message_deleted")},
                        {QStringLiteral("message_id"), QStringLiteral("m1")}});
        QCOMPARE(e.store->messages().size(), 1);
        QCOMPARE(e.store->messages().first().id, QStringLiteral("m2"));
        // The id index follows: m1 can arrive again.
        send(*e.store, {{QStringLiteral("type"), QStringLiteral("message_created")},
                        {QStringLiteral("message"), message("m1", "open", "u2")}});
        QCOMPARE(e.store->messages().size(), 2);
    }

    void typing_data()
    {
        QTest::addColumn<QJsonObject>("event");
        QTest::addColumn<bool>("shown");
        // The baseline row: another user, u2, typing in the open conversation under a display
        // name. Each later row changes exactly one field of it.
        const QJsonObject ok{{QStringLiteral("type"), QStringLiteral("typing")},
                             {QStringLiteral("channel_id"), QStringLiteral("open")},
                             {QStringLiteral("user_id"), QStringLiteral("u2")},
                             {QStringLiteral("display_name"), QStringLiteral("Jonas")}};
        QTest::newRow("open channel") << ok << true;
        QJsonObject other = ok;
        other[QStringLiteral("channel_id")] = QStringLiteral("zu");
        QTest::newRow("other channel") << other << false;
        QJsonObject own = ok;
        own[QStringLiteral("user_id")] = QStringLiteral("me");
        QTest::newRow("own user") << own << false;
        QJsonObject noName = ok;
        noName.remove(QStringLiteral("display_name"));
        // Without display_name the notice is dropped, so u2 is not listed at all.
        QTest::newRow("no display name") << noName << false;
    }

    void typing()
    {
        QFETCH(QJsonObject, event);
        QFETCH(bool, shown);
        EventFixture e;
        send(*e.store, event);
        QCOMPARE(e.store->typingUsers().contains(QStringLiteral("u2")), shown);
    }

    // The expiry timer starts at the first notice; a repeated notice from the same user does not
    // restart it.
    void typingExpiresFourSecondsAfterTheFirstNotice()
    {
        EventFixture e;
        const QJsonObject event{{QStringLiteral("type"), QStringLiteral("typing")},
                                {QStringLiteral("channel_id"), QStringLiteral("open")},
                                {QStringLiteral("user_id"), QStringLiteral("u2")},
                                {QStringLiteral("display_name"), QStringLiteral("Jonas")}};
        // The application's default is checked on its own, since the fixture overrides it.
        QCOMPARE(ZorvikStoreDurations().typingExpiry, std::chrono::milliseconds(4000));
        QElapsedTimer sinceFirst;
        sinceFirst.start();
        send(*e.store, event);
        // With the 1200 ms expiry this waits 600 ms.
        QTest::qWait(typingExpiry.count() / 2); // the scenario: a second notice while the first holds
        QElapsedTimer sinceSecond;
        sinceSecond.start();
        send(*e.store, event);
        QVERIFY(!e.store->typingUsers().isEmpty());
        // The first notice's expiry ends it, although the second one came later.
        QVERIFY(waitUntil([&] { return e.store->typingUsers().isEmpty(); }));
        // The clearing must come no sooner than 1200 ms after the first notice. It must also come
        // sooner than 1200 ms after the second, which a timer restarted by the second notice could
        // not meet.
        QVERIFY2(sinceFirst.elapsed() >= typingExpiry.count(),
                 qPrintable(QString::number(sinceFirst.elapsed())));
        QVERIFY2(sinceSecond.elapsed() < typingExpiry.count(),
                 qPrintable(QString::number(sinceSecond.elapsed())));
    }

    void voiceRoomsAndSpeaking()
    {
        EventFixture e;
        // Two participants, u2 then u3; the order is kept, so index 1 below is u3.
        send(*e.store, {{QStringLiteral("type"), QStringLiteral("voice_room_state")},
                        {QStringLiteral("channel_id"), QStringLiteral("v1")},
                        {QStringLiteral("participants"), QJsonArray{participant("u2"), participant("u3")}}});
        QCOMPARE(e.store->voiceRooms().value(QStringLiteral("v1")).size(), 2);

        // The event targets u3 alone: its flag turns true while u2 at index 0 stays false.
        send(*e.store, {{QStringLiteral("type"), QStringLiteral("voice_speaking")},
                        {QStringLiteral("channel_id"), QStringLiteral("v1")},
                        {QStringLiteral("user_id"), QStringLiteral("u3")},
                        {QStringLiteral("speaking"), true}});
        QVERIFY(e.store->voiceRooms().value(QStringLiteral("v1")).at(1).speaking);
        QVERIFY(!e.store->voiceRooms().value(QStringLiteral("v1")).at(0).speaking);

        // Missing participants change nothing; an empty list removes the room.
        send(*e.store, {{QStringLiteral("type"), QStringLiteral("voice_room_state")},
                        {QStringLiteral("channel_id"), QStringLiteral("v1")}});
        QVERIFY(e.store->voiceRooms().contains(QStringLiteral("v1")));
        send(*e.store, {{QStringLiteral("type"), QStringLiteral("voice_room_state")},
                        {QStringLiteral("channel_id"), QStringLiteral("v1")},
                        {QStringLiteral("participants"), QJsonArray{}}});
        QVERIFY(!e.store->voiceRooms().contains(QStringLiteral("v1")));
    }

    void voiceAudio_data()
    {
        QTest::addColumn<QString>("joined"); // "" = in no room
        QTest::addColumn<QJsonObject>("event");
        QTest::addColumn<int>("played"); // -1 = nothing, else the sample rate
        // The baseline row: u2 speaking in v1 with a frame in "ulaw" and no "sr".
        const QJsonObject ok{{QStringLiteral("type"), QStringLiteral("voice_audio")},
                             {QStringLiteral("channel_id"), QStringLiteral("v1")},
                             {QStringLiteral("from_user_id"), QStringLiteral("u2")},
                             {QStringLiteral("ulaw"), QStringLiteral("AAAA")}};
        // Without "sr" the frame is handed on at 16000.
        QTest::newRow("in the room") << "v1" << ok << 16000;
        QJsonObject rate = ok;
        rate[QStringLiteral("sr")] = 48000;
        QTest::newRow("with a rate") << "v1" << rate << 48000;
        // Each -1 row leaves f.voice.received empty: not in any room, in another room, own audio,
        // or no frame.
        QTest::newRow("in no room") << "" << ok << -1;
        QTest::newRow("another room") << "v2" << ok << -1;
        QJsonObject own = ok;
        own[QStringLiteral("from_user_id")] = QStringLiteral("me");
        QTest::newRow("own audio") << "v1" << own << -1;
        QJsonObject noData = ok;
        noData.remove(QStringLiteral("ulaw"));
        QTest::newRow("no frame") << "v1" << noData << -1;
    }

    void voiceAudio()
    {
        QFETCH(QString, joined);
        QFETCH(QJsonObject, event);
        QFETCH(int, played);
        EventFixture e;
        if (!joined.isEmpty())
            e.store->setConnectedVoiceChannelId(joined);
        send(*e.store, event);
        // f.voice.received holds one entry per frame handed to the engine, so at most one here.
        QCOMPARE(e.f.voice.received.size(), played < 0 ? 0 : 1);
        if (played >= 0) {
            QCOMPARE(e.f.voice.received.first().userId, QStringLiteral("u2"));
            QCOMPARE(e.f.voice.received.first().sampleRate, played);
        }
    }

    void cuesKicksAndCalls()
    {
        EventFixture e;
        // A cue without display_name plays its chord but raises no toast.
        send(*e.store, {{QStringLiteral("type"), QStringLiteral("voice_cue")},
                        {QStringLiteral("cue"), QStringLiteral("gong")}});
        QCOMPARE(e.f.voice.tones.size(), 1);
        QCOMPARE(e.f.voice.tones.first().frequencies, (QList<double>{587.33, 880.0}));
        // "gong" maps to 587.33 and 880 Hz for 220 ms.
        QCOMPARE(e.f.voice.tones.first().durationMs, 220);
        QVERIFY(!e.store->toastMessage());
        send(*e.store, {{QStringLiteral("type"), QStringLiteral("voice_cue")},
                        {QStringLiteral("display_name"), QStringLiteral("Jonas")},
                        {QStringLiteral("cue"), QStringLiteral("gong")}});
        // With a display name the toast reads the name, a middle dot and the cue.
        QCOMPARE(e.store->toastMessage(), std::optional(QStringLiteral("Jonas \u00B7 gong")));

        // The user is in v1, on the voice stage and muted beforehand. This shows that a kick
        // changes only the room and the engine, not the view or the mute flag.
        e.store->setConnectedVoiceChannelId(QStringLiteral("v1"));
        e.store->setMainArea(MainArea::voiceStage);
        e.store->setIsMuted(true);
        send(*e.store, {{QStringLiteral("type"), QStringLiteral("voice_kicked")}});
        // The engine is stopped exactly once.
        QCOMPARE(e.f.voice.stops, 1);
        QVERIFY(!e.store->connectedVoiceChannelId());
        QCOMPARE(e.store->mainArea(), MainArea::voiceStage);
        QVERIFY(e.store->isMuted());

        // A call for the room the user is in rings nothing.
        e.store->setConnectedVoiceChannelId(QStringLiteral("d1"));
        // The channel equals the connected one, so no incoming call is recorded for it.
        send(*e.store, {{QStringLiteral("type"), QStringLiteral("call_incoming")},
                        {QStringLiteral("channel_id"), QStringLiteral("d1")}});
        QVERIFY(!e.store->incomingCallChannelId());
        // With no caller object the title falls back to "Eingehender Anruf".
        send(*e.store, {{QStringLiteral("type"), QStringLiteral("call_incoming")},
                        {QStringLiteral("channel_id"), QStringLiteral("d2")}});
        QCOMPARE(e.store->incomingCallTitle(), QStringLiteral("Eingehender Anruf"));
        // A caller with a display name replaces the pending call with d3 and names it in the
        // title. It also plays 523.25 and 783.99 Hz and posts a notification with the same text.
        send(*e.store, {{QStringLiteral("type"), QStringLiteral("call_incoming")},
                        {QStringLiteral("channel_id"), QStringLiteral("d3")},
                        {QStringLiteral("caller"),
                         QJsonObject{{QStringLiteral("display_name"), QStringLiteral("Lena")}}}});
        QCOMPARE(e.store->incomingCallChannelId(), std::optional(QStringLiteral("d3")));
        QCOMPARE(e.store->incomingCallTitle(), QStringLiteral("Lena ruft an"));
        QCOMPARE(e.f.voice.tones.last().frequencies, (QList<double>{523.25, 783.99}));
        QCOMPARE(e.notifier.posted.last(),
                 qMakePair(QStringLiteral("Zorvik Anruf"), QStringLiteral("Lena ruft an")));
    }

    void presenceUpdatesFriendsAndMembers()
    {
        EventFixture e;
        // Jonas starts online with a custom status, both as a friend and as a server member, so
        // the update below has something to clear.
        ZorvikFriend jonas{.id = QStringLiteral("u2"),
                           .username = QStringLiteral("jonas"),
                           .display_name = QStringLiteral("Jonas"),
                           .relationship = QStringLiteral("accepted")};
        jonas.online = true;
        jonas.custom_status = QStringLiteral("Urlaub");
        e.store->setFriends({jonas});
        ZorvikUser member = *ZorvikUser::fromJson(user("u2", "Jonas"));
        member.online = true;
        e.store->setServerMembers({member});

        // The update carries no online flag and no custom_status. The asserts show both end up
        // cleared, and status becomes "dnd" on the friend and the member alike.
        QJsonObject update = user("u2", "Jonas");
        update[QStringLiteral("status")] = QStringLiteral("dnd");
        send(*e.store,
             {{QStringLiteral("type"), QStringLiteral("presence_update")}, {QStringLiteral("user"), update}});
        QVERIFY(!e.store->friends().first().online);
        QCOMPARE(e.store->friends().first().status, std::optional(QStringLiteral("dnd")));
        QVERIFY(!e.store->friends().first().custom_status);
        QVERIFY(!e.store->serverMembers().first().online);
        QCOMPARE(e.store->serverMembers().first().status, std::optional(QStringLiteral("dnd")));
    }

    void serverStructureUpdatedReloadsTheServer()
    {
        EventFixture e;
        ZorvikServer fresh{.id = QStringLiteral("s1"), .name = QStringLiteral("Kaffeeklatsch neu")};
        // The scripted summary response carries the renamed server under "server".
        e.f.server.script(
            QStringLiteral("GET"), QStringLiteral("/api/servers/s1/summary"),
            {200, QJsonDocument(QJsonObject{{QStringLiteral("server"), fresh.toJson()}}).toJson()});
        // The event names only the server. The store fetches its summary and replaces the entry in
        // place, so there is still exactly one server.
        send(*e.store, {{QStringLiteral("type"), QStringLiteral("server_structure_updated")},
                        {QStringLiteral("server_id"), QStringLiteral("s1")}});
        QVERIFY(waitUntil(
            [&] { return e.store->servers().first().name == QStringLiteral("Kaffeeklatsch neu"); }));
        QCOMPARE(e.store->servers().size(), 1);
    }

    void sessionRevokedSignsOut()
    {
        EventFixture e;
        e.store->setIsAuthenticated(true);
        // Sign-out finishes asynchronously, hence the wait before checking.
        send(*e.store, {{QStringLiteral("type"), QStringLiteral("session_revoked")}});
        QVERIFY(waitUntil([&] { return !e.store->isAuthenticated(); }));
        // A revoked session still sends one logout request and removes the stored session token,
        // without any toast.
        QCOMPARE(e.f.server.requestsTo(QStringLiteral("POST"), QStringLiteral("/api/auth/logout")).size(), 1);
        QVERIFY(e.f.keychain.items.isEmpty());
        QVERIFY(!e.store->toastMessage());
    }
};

// Generates a main() that runs every private slot of tst_Events. The moc include follows because
// the class is declared in this file.
QTEST_MAIN(tst_Events)
#include "tst_events.moc"
