// Voice room control: join, leave, mute, deafen, cues and the engine's two hooks.
#include "StoreFixture.h"
#include "TestSupport.h"

#include <QCoroTask>
#include <QTest>
#include <thread>

using namespace zorvik::test;

namespace {

// Returns the messages the server received over the socket whose "type" field equals type, in the
// order wsReceived lists them.
QList<QJsonObject> sentOfType(const ZorvikTestServer& server, const QString& type)
{
    QList<QJsonObject> out;
    for (const QJsonObject& m : server.wsReceived()) {
        if (m.value(QStringLiteral("type")).toString() == type)
            out.append(m);
    }
    return out;
}

// Gives each test a store that is already signed in and online. Each test builds its own fixture,
// so no state carries over between tests.
struct VoiceFixture
{
    StoreFixture f;
    std::unique_ptr<ZorvikStore> store;

    VoiceFixture()
    {
        // The session token is put into the keychain before the store is made and bootstrapped;
        // the tests then expect connectionOnline to hold.
        f.keychain.items.insert(QStringLiteral("session_token"),
                                f.server.issueSessionFor(QStringLiteral("anna")));
        store = f.makeStore();
        QCoro::waitFor(store->bootstrap());
        // The result of waitUntil is not checked here; joinAndSwitch checks connectionOnline
        // itself.
        waitUntil([&] { return store->connectionOnline(); });
    }
};

} // namespace

class tst_VoiceRooms : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void joinAndSwitch()
    {
        VoiceFixture v;
        QVERIFY(v.store->connectionOnline());
        // An incoming call, the friends area and a muted microphone are set before joining, so the
        // test can see which of them a join changes.
        v.store->setIncomingCallChannelId(QStringLiteral("anderer"));
        v.store->setMainArea(MainArea::friends);
        v.store->setIsMuted(true);
        v.store->joinVoiceRoom(QStringLiteral("a"));
        // Joining b while in a is a switch. No voice_leave is sent, the engine is started a second
        // time, the incoming call is cleared and the main area stays where it was.
        v.store->joinVoiceRoom(QStringLiteral("b"));
        QCOMPARE(v.store->connectedVoiceChannelId(), std::optional(QStringLiteral("b")));
        QVERIFY(!v.store->incomingCallChannelId());
        QCOMPARE(v.store->mainArea(), MainArea::friends);
        QCOMPARE(v.f.voice.starts, 2);
        QVERIFY(v.f.voice.muted);
        QCOMPARE(v.f.voice.tones.last().frequencies, (QList<double>{523.25, 659.25}));
        // Join messages go out asynchronously, so the test waits for both before reading the last
        // one.
        QVERIFY(waitUntil([&] { return sentOfType(v.f.server, QStringLiteral("voice_join")).size() == 2; }));
        const QJsonObject join = sentOfType(v.f.server, QStringLiteral("voice_join")).last();
        QCOMPARE(join.value(QStringLiteral("channel_id")).toString(), QStringLiteral("b"));
        // The join carries the mute state set beforehand, and native_audio is true.
        QCOMPARE(join.value(QStringLiteral("muted")).toBool(), true);
        QCOMPARE(join.value(QStringLiteral("deafened")).toBool(), false);
        QCOMPARE(join.value(QStringLiteral("native_audio")).toBool(), true);
        QVERIFY(sentOfType(v.f.server, QStringLiteral("voice_leave")).isEmpty());
    }

    // Each row gives whether a room was joined, the area shown when leaving, whether a server is
    // selected, and the expected area afterwards. Leaving from the voice stage goes to the chat
    // when a server is selected and to the friends list otherwise. Any other area stays as it is,
    // and without a room nothing changes.
    void leave_data()
    {
        QTest::addColumn<bool>("joined");
        QTest::addColumn<int>("area");
        QTest::addColumn<bool>("serverSelected");
        QTest::addColumn<int>("areaAfter");
        QTest::newRow("in no room") << false << int(MainArea::voiceStage) << true
                                    << int(MainArea::voiceStage);
        QTest::newRow("stage with server")
            << true << int(MainArea::voiceStage) << true << int(MainArea::chat);
        QTest::newRow("stage without server")
            << true << int(MainArea::voiceStage) << false << int(MainArea::friends);
        QTest::newRow("from the chat") << true << int(MainArea::chat) << true << int(MainArea::chat);
    }

    void leave()
    {
        QFETCH(bool, joined);
        QFETCH(int, area);
        QFETCH(bool, serverSelected);
        QFETCH(int, areaAfter);
        VoiceFixture v;
        if (joined)
            v.store->joinVoiceRoom(QStringLiteral("v1"));
        // The join's tone is cleared, so the count below holds only the leave tone.
        v.f.voice.tones.clear();
        // Area and server are set after the join, so the leave sees the row's values.
        v.store->setMainArea(MainArea(area));
        if (serverSelected)
            v.store->setActiveServerId(QStringLiteral("s1"));
        v.store->leaveVoiceRoom();
        QCOMPARE(int(v.store->mainArea()), areaAfter);
        QVERIFY(!v.store->connectedVoiceChannelId());
        QCOMPARE(v.f.voice.stops, joined ? 1 : 0);
        QCOMPARE(v.f.voice.tones.size(), joined ? 1 : 0);
        // Waits until the realtime link has settled, so a voice_leave count of zero is not just a
        // message still on its way.
        QVERIFY(v.f.realtimeSettled(*v.store));
        QCOMPARE(sentOfType(v.f.server, QStringLiteral("voice_leave")).size(), joined ? 1 : 0);
    }

    void muteAndDeafen()
    {
        VoiceFixture v;
        // Outside a room too.
        v.store->toggleDeafen();
        // Deafening also mutes. Undeafening keeps the mute, which only toggleMute lifts.
        QVERIFY(v.store->isDeafened() && v.store->isMuted());
        QVERIFY(v.f.voice.deafened && v.f.voice.muted);
        v.store->toggleDeafen();
        QVERIFY(!v.store->isDeafened() && v.store->isMuted());
        v.store->toggleMute();
        QVERIFY(!v.store->isMuted() && !v.f.voice.muted);
        // Each of the three changes sends its own voice_state, even outside a room, carrying both
        // flags; they are checked in order below.
        QVERIFY(waitUntil([&] { return sentOfType(v.f.server, QStringLiteral("voice_state")).size() == 3; }));
        const auto states = sentOfType(v.f.server, QStringLiteral("voice_state"));
        const auto pair = [](const QJsonObject& o) {
            return qMakePair(o.value(QStringLiteral("muted")).toBool(),
                             o.value(QStringLiteral("deafened")).toBool());
        };
        QCOMPARE(pair(states[0]), qMakePair(true, true));
        QCOMPARE(pair(states[1]), qMakePair(true, false));
        QCOMPARE(pair(states[2]), qMakePair(false, false));
    }

    void hooksSendFramesAndSpeakingOnlyInARoom()
    {
        VoiceFixture v;
        // Both hooks must be set on the engine before the test calls them.
        QVERIFY(v.f.voice.onFrameCaptured && v.f.voice.onSpeakingChanged);
        // Out of a room both hooks send nothing.
        v.f.voice.onFrameCaptured(QStringLiteral("AAAA"));
        v.f.voice.onSpeakingChanged(true);
        // Settled first, so the empty lists below are not just late.
        QVERIFY(v.f.realtimeSettled(*v.store));
        QVERIFY(sentOfType(v.f.server, QStringLiteral("voice_audio")).isEmpty());
        QVERIFY(sentOfType(v.f.server, QStringLiteral("voice_state")).isEmpty());

        const QString me = v.store->me()->id;
        ZorvikVoiceParticipant self{
            .user_id = me, .username = QStringLiteral("anna"), .display_name = QStringLiteral("Anna")};
        // The room list holds the user, so the speaking flag can be read back from their own
        // participant entry below.
        v.store->setVoiceRooms({{QStringLiteral("v1"), {self}}});
        v.store->joinVoiceRoom(QStringLiteral("v1"));
        // Frames come from the capture thread.
        std::thread capture([hook = v.f.voice.onFrameCaptured] { hook(QStringLiteral("BBBB")); });
        // The thread is joined before any check, so the frame has been handed to the store before
        // the wait starts.
        capture.join();
        v.f.voice.onSpeakingChanged(true);
        QVERIFY(waitUntil([&] { return sentOfType(v.f.server, QStringLiteral("voice_audio")).size() == 1; }));
        const QJsonObject frame = sentOfType(v.f.server, QStringLiteral("voice_audio")).first();
        QCOMPARE(frame.value(QStringLiteral("channel_id")).toString(), QStringLiteral("v1"));
        // The frame carries the room, 16000 under "sr", and the captured text unchanged under
        // "ulaw".
        QCOMPARE(frame.value(QStringLiteral("sr")).toInt(), 16000);
        QCOMPARE(frame.value(QStringLiteral("ulaw")).toString(), QStringLiteral("BBBB"));
        QVERIFY(waitUntil([&] { return sentOfType(v.f.server, QStringLiteral("voice_state")).size() == 1; }));
        QCOMPARE(sentOfType(v.f.server, QStringLiteral("voice_state"))
                     .first()
                     .value(QStringLiteral("speaking"))
                     .toBool(),
                 true);
        // Speaking also updates the store's own entry in the room list, not only the message sent.
        QVERIFY(v.store->voiceRooms().value(QStringLiteral("v1")).first().speaking);

        // A frame captured just before leaving but handled after it is dropped.
        v.f.voice.onFrameCaptured(QStringLiteral("CCCC"));
        v.store->leaveVoiceRoom();
        QVERIFY(v.f.realtimeSettled(*v.store));
        // Still only the single frame from before; CCCC was not sent.
        QCOMPARE(sentOfType(v.f.server, QStringLiteral("voice_audio")).size(), 1);
    }

    void roomThroughTheServer()
    {
        // Anna and Jonas in one room of the demo server, each with a store and an engine of their own.
        VoiceFixture a;
        // The second user gets an engine of their own, so received audio and tones can be told
        // apart per user.
        RecordingVoiceEngine jonasVoice;
        // The second session token goes into the same keychain; the second store below also shares
        // the first fixture's cache and user defaults.
        a.f.keychain.items.insert(QStringLiteral("session_token"),
                                  a.f.server.issueSessionFor(QStringLiteral("jonas")));
        ZorvikStoreServices services{&a.f.keychain, a.f.cache.get(), nullptr, a.f.userDefaults.get(),
                                     5000,          &jonasVoice};
        // The second store is made only after its token is in the keychain, and it lives on the
        // stack until the test ends.
        ZorvikStore jonas(a.f.endpoints(), services);
        QCoro::waitFor(jonas.bootstrap());
        QVERIFY(waitUntil([&] { return jonas.connectionOnline() && a.store->connectionOnline(); }));

        QString room;
        // Picks the first voice channel of the server named "Spieleabend"; the room.isEmpty()
        // check keeps later matches from replacing it.
        for (const ZorvikServer& server : a.store->servers()) {
            for (const ZorvikChannel& channel : server.channels) {
                if (server.name == QLatin1String("Spieleabend") && channel.type == QLatin1String("voice") &&
                    room.isEmpty())
                    room = channel.id;
            }
        }
        QVERIFY(!room.isEmpty());
        // Returns true if userId is in the given store's participant list for the room.
        const auto seated = [&](const ZorvikStore& store, const QString& userId) {
            for (const ZorvikVoiceParticipant& p : store.voiceRooms().value(room)) {
                if (p.user_id == userId)
                    return true;
            }
            return false;
        };
        const QString annaId = a.store->me()->id;
        const QString jonasId = jonas.me()->id;

        a.store->joinVoiceRoom(room);
        jonas.joinVoiceRoom(room);
        // Both joins have reached the other side before any audio is sent.
        QVERIFY(waitUntil([&] { return seated(jonas, annaId) && seated(*a.store, jonasId); }));

        // Audio reaches the other members only, marked with its sender.
        jonasVoice.onFrameCaptured(QStringLiteral("AAAA"));
        QVERIFY(waitUntil([&] { return !a.f.voice.received.isEmpty(); }));
        QCOMPARE(a.f.voice.received.first().userId, jonasId);
        QCOMPARE(a.f.voice.received.first().base64, QStringLiteral("AAAA"));
        // The sender's own engine gets nothing back.
        QVERIFY(jonasVoice.received.isEmpty());

        // Speaking shows for everyone who sees the room; a cue sounds for the whole room, sender included.
        jonasVoice.onSpeakingChanged(true);
        QVERIFY(waitUntil([&] {
            for (const ZorvikVoiceParticipant& p : a.store->voiceRooms().value(room)) {
                if (p.user_id == jonasId)
                    return p.speaking;
            }
            return false;
        }));
        // Earlier tones are cleared, so the waits below see only the cue's tones.
        a.f.voice.tones.clear();
        jonasVoice.tones.clear();
        jonas.sendSoundCue(QStringLiteral("gong"));
        QVERIFY(waitUntil([&] { return !a.f.voice.tones.isEmpty() && !jonasVoice.tones.isEmpty(); }));
        // The toast shows the sender's display name and the cue name, joined by a middle dot
        // (U+00B7).
        QCOMPARE(a.store->toastMessage(), std::optional(QStringLiteral("Jonas Weber \u00B7 gong")));

        a.store->leaveVoiceRoom();
        // The first user's leave reaches the second store, which drops them from the room.
        QVERIFY(waitUntil([&] { return !seated(jonas, annaId); }));
    }

    void soundCueIsSentAnywhere()
    {
        VoiceFixture v;
        // No room was joined, yet the cue is still sent; no tone sounds locally.
        v.store->sendSoundCue(QStringLiteral("applause"));
        QVERIFY(waitUntil([&] { return sentOfType(v.f.server, QStringLiteral("voice_cue")).size() == 1; }));
        QCOMPARE(sentOfType(v.f.server, QStringLiteral("voice_cue"))
                     .first()
                     .value(QStringLiteral("cue"))
                     .toString(),
                 QStringLiteral("applause"));
        QVERIFY(v.f.voice.tones.isEmpty());
    }
};

QTEST_MAIN(tst_VoiceRooms)
#include "tst_voicerooms.moc"
