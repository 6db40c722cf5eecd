// The realtime connection against the local test server: handshake, online state, reconnects and sending.
#include "StoreFixture.h"
#include "TestSupport.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QTest>

using namespace zorvik::test;

namespace {

// Tests the store's realtime socket against ZorvikTestServer. Most tests build a StoreFixture
// through onlineStore, which shortens the reconnect and voice re-join delays, seeds a session
// token for anna, bootstraps and waits until the socket is online. Each test then acts on the
// server (closing every socket, scripting a refused /ws handshake, broadcasting) or on the store
// (sending, logging out, joining or leaving voice). It observes the server's recorded handshakes,
// received messages and client count, the fixture's voice starts and the store's online flag.
// Elapsed times are bounded only from below, with an 8% allowance.
QJsonObject typingStart(const QString& channel)
{
    return {{QStringLiteral("type"), QStringLiteral("typing_start")},
            {QStringLiteral("channel_id"), channel}};
}

int receivedOfType(const ZorvikTestServer& server, const QString& type)
{
    // Each matching type adds true, which counts as 1.
    int n = 0;
    for (const QJsonObject& m : server.wsReceived())
        n += m.value(QStringLiteral("type")).toString() == type;
    return n;
}

// The reconnect waits run shorter here than in the application.
constexpr std::chrono::milliseconds reconnectDelay(500);
// Together with reconnectDelay this gives 800 ms, and with the 8% allowance the re-join check
// needs at least 736 ms.
constexpr std::chrono::milliseconds voiceRejoinDelay(300);

// A store signed in with a session of the demo user anna, its socket online.
std::unique_ptr<ZorvikStore> onlineStore(StoreFixture& f)
{
    f.durations.reconnectDelay = reconnectDelay;
    f.durations.voiceRejoinDelay = voiceRejoinDelay;
    f.keychain.items.insert(QStringLiteral("session_token"),
                            f.server.issueSessionFor(QStringLiteral("anna")));
    auto store = f.makeStore();
    QCoro::waitFor(store->bootstrap());
    // Returns null when bootstrap did not authenticate or the socket never came online, and
    // callers check for that with QVERIFY(store).
    if (!store->isAuthenticated() || !waitUntil([&] { return store->connectionOnline(); }))
        return nullptr;
    return store;
}

} // namespace

class tst_Realtime : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void noSessionOpensNothing()
    {
        StoreFixture f;
        auto store = f.makeStore();
        // No session token is in the keychain, so neither connectWebSocket nor sendWs may produce
        // a handshake within the 200 ms wait.
        store->connectWebSocket();
        store->sendWs(typingStart(QStringLiteral("c1")));
        QTest::qWait(200);
        QVERIFY(f.server.wsHandshakes().isEmpty());
        QVERIFY(!store->connectionOnline());
    }

    void handshakeHeadersAndOnline()
    {
        StoreFixture f;
        // The CSRF token is in the keychain only so the test can show that it stays out of the
        // handshake.
        f.keychain.items.insert(QStringLiteral("csrf_token"), QStringLiteral("csrf"));
        auto store = onlineStore(f);
        QVERIFY(store);
        const auto handshakes = f.server.wsHandshakes();
        QCOMPARE(handshakes.size(), 1);
        const RecordedRequest& h = handshakes.first();
        // The handshake must carry the session token that onlineStore seeded, as a Bearer value.
        QCOMPARE(h.header("Authorization"), "Bearer " + f.keychain.items.value("session_token").toUtf8());
        QCOMPARE(h.header("Origin"), f.server.apiBase().toUtf8());
        // Only the two headers of the client's own: no CSRF token, no client marker.
        QVERIFY(!h.hasHeader("X-CSRF-Token"));
        QVERIFY(!h.hasHeader("X-Zorvik-Client"));
    }

    void sendsQueuedDuringHandshake()
    {
        StoreFixture f;
        f.keychain.items.insert(QStringLiteral("session_token"),
                                f.server.issueSessionFor(QStringLiteral("anna")));
        auto store = f.makeStore();
        store->connectWebSocket();
        // The message is sent before the handshake completes, yet it must still reach the server
        // once the socket opens.
        store->sendWs(typingStart(QStringLiteral("früh")));
        QVERIFY(waitUntil([&] { return !f.server.wsReceived().isEmpty(); }));
        QCOMPARE(f.server.wsReceived().first().value(QStringLiteral("channel_id")).toString(),
                 QStringLiteral("früh"));
    }

    void applicationDelays()
    {
        // A default-constructed durations object holds the application's values, unlike the
        // shortened ones used here.
        const ZorvikStoreDurations application;
        QCOMPARE(application.reconnectDelay, std::chrono::milliseconds(2500));
        QCOMPARE(application.voiceRejoinDelay, std::chrono::milliseconds(600));
        QCOMPARE(application.keepAlive, std::chrono::milliseconds(20000));
    }

    void reconnectsAfterDrop()
    {
        StoreFixture f;
        auto store = onlineStore(f);
        QVERIFY(store);
        QElapsedTimer clock;
        clock.start();
        f.server.wsCloseAll();
        QVERIFY(waitUntil([&] { return !store->connectionOnline(); }));
        // Messages sent while the connection is down are dropped, not queued for later.
        store->sendWs(typingStart(QStringLiteral("verloren")));
        QVERIFY(waitUntil([&] { return f.server.wsHandshakes().size() == 2; }));
        // With a 500 ms delay the bound is 500 * 92 / 100 = 460 ms.
        QVERIFY2(clock.elapsed() >= reconnectDelay.count() * 92 / 100,
                 qPrintable(QString::number(clock.elapsed())));
        QVERIFY(waitUntil([&] { return store->connectionOnline(); }));
        QVERIFY(f.realtimeSettled(*store));
        // A count of zero shows the message sent while the socket was down was never delivered.
        QCOMPARE(receivedOfType(f.server, QStringLiteral("typing_start")), 0);

        // A refused handshake counts as a failure too, and the next attempt follows.
        f.server.script(QStringLiteral("GET"), QStringLiteral("/ws"),
                        {401, R"({"error":"Nicht angemeldet."})"});
        f.server.wsCloseAll();
        const auto attempts = [&] {
            return f.server.requestsTo(QStringLiteral("GET"), QStringLiteral("/ws")).size();
        };
        // Reaching four /ws requests while refused shows that attempts keep coming after a 401.
        QVERIFY(waitUntil([&] { return attempts() >= 4; }));
        QVERIFY(!store->connectionOnline());
        // Without the script, the next attempt succeeds and the store comes back online.
        f.server.clearScripts();
        QVERIFY(waitUntil([&] { return store->connectionOnline(); }));
    }

    void signOutCancelsPendingReconnect()
    {
        StoreFixture f;
        auto store = onlineStore(f);
        QVERIFY(store);
        f.server.wsCloseAll();
        QVERIFY(waitUntil([&] { return !store->connectionOnline(); }));
        QCoro::waitFor(store->logout());
        // A 1000 ms wait spans two reconnect delays.
        QTest::qWait(2 * reconnectDelay.count()); // past the reconnect that must not come
        // Only the first handshake happened, and no socket is left connected after logout.
        QCOMPARE(f.server.wsHandshakes().size(), 1);
        QCOMPARE(f.server.wsClientCount(), 0);
    }

    void bootstrapWhileReconnectPendingOpensOne()
    {
        StoreFixture f;
        auto store = onlineStore(f);
        QVERIFY(store);
        f.server.wsCloseAll();
        QVERIFY(waitUntil([&] { return !store->connectionOnline(); }));
        // Bootstrap runs while a reconnect is already pending, and together they must open exactly
        // one new socket.
        QCoro::waitFor(store->bootstrap());
        QTest::qWait(2 * reconnectDelay.count()); // past the pending reconnect
        // The count is the original handshake plus one, with a single connected client.
        QCOMPARE(f.server.wsHandshakes().size(), 2);
        QCOMPARE(f.server.wsClientCount(), 1);
    }

    void reconnectRejoinsVoiceRoom()
    {
        StoreFixture f;
        auto store = onlineStore(f);
        QVERIFY(store);
        store->joinVoiceRoom(QStringLiteral("v1"));
        QVERIFY(waitUntil([&] { return receivedOfType(f.server, QStringLiteral("voice_join")) == 1; }));
        // Resetting the counter lets only the re-join's microphone start count.
        f.voice.starts = 0;

        QElapsedTimer sinceDrop;
        sinceDrop.start();
        f.server.wsCloseAll();
        QVERIFY(waitUntil([&] { return f.server.wsHandshakes().size() == 2; }));
        QVERIFY(waitUntil([&] { return receivedOfType(f.server, QStringLiteral("voice_join")) == 2; }));
        // The re-join waits its delay from the reconnect, which waits its own from the drop. Only the
        // drop can be seen from here, so the clock bounds both together, and only from below.
        QVERIFY2(sinceDrop.elapsed() >= (reconnectDelay + voiceRejoinDelay).count() * 92 / 100,
                 qPrintable(QString::number(sinceDrop.elapsed())));
        // The re-join starts the microphone exactly once.
        QCOMPARE(f.voice.starts, 1);
        // The re-join message goes to the same room, v1.
        QCOMPARE(f.server.wsReceived().last().value(QStringLiteral("channel_id")).toString(),
                 QStringLiteral("v1"));
    }

    void leavingDuringRejoinWaitKeepsMicrophoneOff()
    {
        StoreFixture f;
        auto store = onlineStore(f);
        QVERIFY(store);
        store->joinVoiceRoom(QStringLiteral("v1"));
        f.voice.starts = 0;
        f.server.wsCloseAll();
        QVERIFY(waitUntil([&] { return f.server.wsHandshakes().size() == 2; }));
        // Leaving after the reconnect handshake falls inside the re-join wait.
        store->leaveVoiceRoom();
        QTest::qWait(2 * voiceRejoinDelay.count()); // past the re-join that must not come
        QCOMPARE(f.voice.starts, 0);
        // No voice channel remains set after leaving.
        QVERIFY(!store->connectedVoiceChannelId());
    }

    void textAndBinaryKeepOnline()
    {
        StoreFixture f;
        auto store = onlineStore(f);
        QVERIFY(store);
        // The flag is forced off, so only an incoming message can turn it back on, even one whose
        // type the client does not know.
        store->setConnectionOnline(false);
        f.server.wsBroadcast({{QStringLiteral("type"), QStringLiteral("etwas_neues")}});
        QVERIFY(waitUntil([&] { return store->connectionOnline(); }));
    }
};

QTEST_MAIN(tst_Realtime)
#include "tst_realtime.moc"
