// The store's state object: creation, notification, theme persistence, toasts and derived values.
#include "StoreFixture.h"
#include "TestSupport.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

using namespace zorvik::test;

namespace {

// Toasts run shorter here; the gap between two calls leaves the first timer ample time to fire.
constexpr std::chrono::milliseconds toastTime(1500);
// With toastTime at 1500 ms, the first call's timer ends about 1500 ms after it and a second call
// at 500 ms would end about 2000 ms after the first, and the two toast tests below tell these two
// moments apart.
constexpr int toastGap = 500; // the scenario: a second toast half a second after the first

// The same workspace is written to the cache and used as the expected value, so creation()
// compares what was saved with what the store read back.
CachedWorkspace sampleWorkspace()
{
    ZorvikUser anna{.id = QStringLiteral("u1"),
                    .username = QStringLiteral("anna"),
                    .display_name = QStringLiteral("Anna Berg")};
    ZorvikServer server{.id = QStringLiteral("s1"), .name = QStringLiteral("Kaffeeklatsch")};
    server.channels.append(ZorvikChannel{
        .id = QStringLiteral("c1"), .type = QStringLiteral("text"), .name = QStringLiteral("allgemein")});
    ZorvikDm dm{.id = QStringLiteral("d1"), .type = QStringLiteral("dm"), .name = QStringLiteral("Jonas")};
    // A non-zero unread count makes the equality checks after the cache round trip cover this
    // field as well.
    dm.unread_count = 3;
    ZorvikFriend jonas{.id = QStringLiteral("u2"),
                       .username = QStringLiteral("jonas"),
                       .display_name = QStringLiteral("Jonas"),
                       .relationship = QStringLiteral("accepted")};
    // Aggregate order is user, servers, dms, friends, matching the members read back as
    // expected.user, .servers, .dms and .friends.
    return CachedWorkspace{anna, {server}, {dm}, {jonas}};
}

} // namespace

class tst_Store : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void creation_data()
    {
        QTest::addColumn<QString>("sessionToken"); // "<none>" when absent
        // Whether a CSRF item is put in the keychain; no row signs in on it alone.
        QTest::addColumn<bool>("csrfToken");
        QTest::addColumn<QByteArray>("snapshot"); // "" = no file, "valid" = a written snapshot
        // Expected sign-in state; the test also expects isBootstrapping() to be its inverse and
        // me() to be present exactly when it is true.
        QTest::addColumn<bool>("signedIn");

        QTest::newRow("token and snapshot") << "tok" << true << QByteArray("valid") << true;
        // A stored empty session token still counts as a token, so the cached snapshot is read and
        // the store starts signed in.
        QTest::newRow("empty token counts as present") << "" << false << QByteArray("valid") << true;
        QTest::newRow("token without snapshot") << "tok" << true << QByteArray() << false;
        // Without a session token the snapshot is ignored, even though it is valid.
        QTest::newRow("snapshot without token is not read")
            << "<none>" << false << QByteArray("valid") << false;
        QTest::newRow("csrf only") << "<none>" << true << QByteArray("valid") << false;
        // A token with unparseable snapshot bytes leaves the store signed out rather than
        // half-filled.
        QTest::newRow("truncated snapshot") << "tok" << false << QByteArray("{\"user\": {\"id\": ") << false;
        // The user id is a number here instead of a string, and one mistyped field rejects the
        // whole snapshot.
        QTest::newRow("snapshot with a wrong type")
            << "tok" << false
            << QByteArray(R"({"user":{"id":1,"username":"a","display_name":"A"},)"
                          R"("servers":[],"dms":[],"friends":[]})")
            << false;
    }

    // Prepares the keychain and cache for one row, creates the store and checks the signed-in
    // state, the cached data and every other initial value.
    void creation()
    {
        QFETCH(QString, sessionToken);
        QFETCH(bool, csrfToken);
        QFETCH(QByteArray, snapshot);
        QFETCH(bool, signedIn);

        StoreFixture f;
        if (sessionToken != QLatin1String("<none>"))
            f.keychain.items.insert(QStringLiteral("session_token"), sessionToken);
        if (csrfToken)
            f.keychain.items.insert(QStringLiteral("csrf_token"), QStringLiteral("csrf"));
        if (snapshot == "valid") {
            // The valid case goes through the cache's own saveWorkspace, so its format is whatever
            // the store expects to read.
            f.cache->saveWorkspace(sampleWorkspace());
        } else if (!snapshot.isEmpty()) {
            // Malformed bytes bypass saveWorkspace and are written directly into the cache
            // directory as workspace_v5.json.
            QFile file(f.cache->directory() + QStringLiteral("/workspace_v5.json"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(snapshot);
        }

        auto store = f.makeStore();
        QCOMPARE(store->isAuthenticated(), signedIn);
        QCOMPARE(store->isBootstrapping(), !signedIn);
        QCOMPARE(store->me().has_value(), signedIn);
        if (signedIn) {
            const CachedWorkspace expected = sampleWorkspace();
            // Comparing whole optionals makes both a missing user and a different user fail.
            QCOMPARE(store->me(), std::optional(expected.user));
            QVERIFY(store->servers() == expected.servers);
            QVERIFY(store->dms() == expected.dms);
            QVERIFY(store->friends() == expected.friends);
        }
        // Creation leaves everything else at its initial value and sends nothing.
        QCOMPARE(store->registrationOpen(), true);
        QVERIFY(store->voiceRooms().isEmpty());
        QCOMPARE(store->mainArea(), MainArea::friends);
        QCOMPARE(store->rightMode(), RightSidebarMode::members);
        QVERIFY(!store->activeServerId());
        // Waiting lets queued events run, so a request sent asynchronously after construction
        // would reach the server before the emptiness check.
        QTest::qWait(50);
        QVERIFY(f.server.requests().isEmpty());
    }

    // Only the exact value "paper" is restored; anything else yields graphite, and creation leaves
    // the stored setting as it found it.
    void themeRestore_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QVariant>("storedAfter");

        QTest::newRow("paper") << QVariant(QStringLiteral("paper")) << "paper"
                               << QVariant(QStringLiteral("paper"));
        // The match is case-sensitive, and the fallback to graphite is not written back over
        // "Paper".
        QTest::newRow("capitalised") << QVariant(QStringLiteral("Paper")) << "graphite"
                                     << QVariant(QStringLiteral("Paper"));
        QTest::newRow("empty") << QVariant(QString()) << "graphite" << QVariant(QString());
        // An invalid variant means the key is never set, and it is still absent after creation.
        QTest::newRow("missing") << QVariant() << "graphite" << QVariant();
    }

    void themeRestore()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, theme);
        QFETCH(QVariant, storedAfter);

        StoreFixture f;
        if (stored.isValid())
            f.userDefaults->setValue(QStringLiteral("zorvik_theme"), stored);
        auto store = f.makeStore();
        QCOMPARE(store->theme().rawValue(), theme);
        QCOMPARE(f.userDefaults->value(QStringLiteral("zorvik_theme")), storedAfter);
    }

    // Setters notify even when the value does not change, and each assignment also emits changed()
    // once.
    void everyAssignmentNotifies()
    {
        StoreFixture f;
        auto store = f.makeStore();
        QSignalSpy all(store.get(), &ZorvikStore::changed);
        QSignalSpy theme(store.get(), &ZorvikStore::themeChanged);
        QSignalSpy composer(store.get(), &ZorvikStore::composerTextChanged);
        QSignalSpy servers(store.get(), &ZorvikStore::serversChanged);

        // Equal values notify too, and the theme is written back each time.
        f.userDefaults->remove(QStringLiteral("zorvik_theme"));
        store->setTheme(store->theme());
        QCOMPARE(theme.count(), 1);
        QCOMPARE(f.userDefaults->value(QStringLiteral("zorvik_theme")).toString(),
                 QStringLiteral("graphite"));
        store->setComposerText(QString());
        store->setComposerText(QString());
        QCOMPARE(composer.count(), 2);
        // A no-op edit still counts as an assignment and emits serversChanged.
        store->editServers([](QList<ZorvikServer>&) {});
        QCOMPARE(servers.count(), 1);
        // Four assignments in all, one theme, two composer texts and one servers edit, give 1 + 2
        // + 1 = 4 changed() signals.
        QCOMPARE(all.count(), 4);
    }

    void toastLastsItsDuration()
    {
        StoreFixture f;
        // The default of 3400 ms is checked first, so setting the field is known to replace it for
        // the store made afterwards.
        QCOMPARE(f.durations.toast, std::chrono::milliseconds(3400));
        f.durations.toast = toastTime;
        auto store = f.makeStore();
        QElapsedTimer clock;
        clock.start();
        store->showToast(QStringLiteral("Kopiert"));
        QCOMPARE(store->toastMessage(), std::optional(QStringLiteral("Kopiert")));
        QVERIFY(waitUntil([&] { return !store->toastMessage(); }));
        // The clock is read after the wait, so it gives a lower bound on when the toast was
        // cleared.
        QVERIFY2(clock.elapsed() >= toastTime.count(), qPrintable(QString::number(clock.elapsed())));
    }

    // A toast with different text replaces the first one's timing: nothing happens at 1500 ms, and
    // the clear comes at least 1500 ms after the second call, about 2000 ms after the first.
    void toastDifferentTexts()
    {
        StoreFixture f;
        f.durations.toast = toastTime;
        auto store = f.makeStore();
        store->showToast(QStringLiteral("Erster"));
        QTest::qWait(toastGap);
        QElapsedTimer sinceSecond;
        sinceSecond.start();
        store->showToast(QStringLiteral("Zweiter"));
        QCOMPARE(store->toastMessage(), std::optional(QStringLiteral("Zweiter")));
        // The spy is attached after the second call, so its single expected entry is the clearing
        // and shows that the first timer changed nothing.
        QSignalSpy changes(store.get(), &ZorvikStore::toastMessageChanged);
        // The first toast's time passes without a change; the second goes its own time after its call.
        QVERIFY(waitUntil([&] { return !store->toastMessage(); }));
        QVERIFY2(sinceSecond.elapsed() >= toastTime.count(),
                 qPrintable(QString::number(sinceSecond.elapsed())));
        QCOMPARE(changes.count(), 1);
    }

    // A repeated identical text keeps the first timer: with the second call at about 500 ms and
    // the clear at about 1500 ms, sinceFirst is at least 1500 and sinceSecond about 1000, below
    // 1500.
    void toastSameTextClearedByFirst()
    {
        StoreFixture f;
        f.durations.toast = toastTime;
        auto store = f.makeStore();
        QElapsedTimer sinceFirst;
        sinceFirst.start();
        store->showToast(QStringLiteral("Gleich"));
        QTest::qWait(toastGap);
        QElapsedTimer sinceSecond;
        sinceSecond.start();
        store->showToast(QStringLiteral("Gleich"));
        QVERIFY(waitUntil([&] { return !store->toastMessage(); }));
        // Cleared at the first call's time, before the second call's would be up.
        QVERIFY2(sinceFirst.elapsed() >= toastTime.count(),
                 qPrintable(QString::number(sinceFirst.elapsed())));
        QVERIFY2(sinceSecond.elapsed() < toastTime.count(),
                 qPrintable(QString::number(sinceSecond.elapsed())));
    }

    // With a known active server the channel is looked up only among that server's channels; with
    // no server or an unknown one it is looked up among the conversations.
    void activeChannel_data()
    {
        QTest::addColumn<QString>("serverId"); // "" = none
        QTest::addColumn<QString>("channelId");
        QTest::addColumn<QString>("expectedId"); // "" = none

        QTest::newRow("server channel") << "s1"
                                        << "c1"
                                        << "c1";
        // d1 exists only as a conversation, so it is not found while s1 is selected.
        QTest::newRow("server selected, conversation id") << "s1"
                                                          << "d1"
                                                          << "";
        QTest::newRow("unknown server falls back to conversations") << "gone"
                                                                    << "d1"
                                                                    << "d1";
        QTest::newRow("no server, conversation") << ""
                                                 << "d1"
                                                 << "d1";
        // An id found nowhere gives no channel at all.
        QTest::newRow("no server, unknown id") << ""
                                               << "zz"
                                               << "";
    }

    void activeChannel()
    {
        QFETCH(QString, serverId);
        QFETCH(QString, channelId);
        QFETCH(QString, expectedId);

        StoreFixture f;
        auto store = f.makeStore();
        const CachedWorkspace w = sampleWorkspace();
        // Lists are set directly, without the cache, so only the selection decides the result.
        store->setServers(w.servers);
        store->setDms(w.dms);
        // An empty string in the table stands for no active server.
        store->setActiveServerId(serverId.isEmpty() ? std::nullopt : std::optional(serverId));
        store->setActiveChannelId(channelId);

        const auto channel = store->activeChannel();
        // No channel compares as an empty id, which matches the rows that expect none.
        QCOMPARE(channel ? channel->id : QString(), expectedId);
        if (channel && channelId == QLatin1String("d1")) {
            // A conversation is presented with its id, type and name only.
            QCOMPARE(channel->type, QStringLiteral("dm"));
            QCOMPARE(channel->name, QStringLiteral("Jonas"));
            // Server id, category id and position all stay empty for a conversation.
            QVERIFY(!channel->server_id && !channel->category_id && !channel->position);
        }
    }
};

QTEST_MAIN(tst_Store)
#include "tst_store.moc"
