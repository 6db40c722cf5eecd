// A quit right after a change keeps it: the keyring items, the workspace snapshot and the user
// defaults are on disk when the process has ended the way the client ends, with its audio open.
#include "TestSupport.h"
#include "ZorvikTestServer.h"
#include "core/KeychainStore.h"
#include "core/LocalCache.h"
#include "core/ZorvikStore.h"
#include "platform/ProcessEnd.h"
#include "voice/NativeVoiceEngine.h"

#include <QCoroTask>
#include <QGuiApplication>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

namespace {

// Runs this test binary a second time as a child with --client, a phase, a temporary folder and a
// unique keyring service name. The child signs in against ZorvikTestServer, sets the theme, calls
// quit in the same handler and ends through ProcessEnd::endProcess. The parent waits for a normal
// exit with code 0, then reopens the keyring service, the cache folder and defaults.ini in that
// folder. It expects tokens and a workspace snapshot only in the signed-in row, and the paper
// theme in both rows. At the end it removes both keyring items.
const QString sessionTokenKey = QStringLiteral("session_token");
const QString csrfTokenKey = QStringLiteral("csrf_token");

// The client's run, cut short: sign in (and out, for "signOut"), change the theme and quit in the
// same turn as the last change, then end as main() does.
int runClient(int argc, char* argv[])
{
    // main calls this only when argc > 4, so argv[2] to argv[4] exist. argv[1] is "--client".
    const QString phase = QString::fromLocal8Bit(argv[2]);
    const QString folder = QString::fromLocal8Bit(argv[3]);
    const QString service = QString::fromLocal8Bit(argv[4]);

    QGuiApplication app(argc, argv);
    ZorvikTestServer server;
    // Exit code 2 marks a server that failed to start, and the parent's check for exit code 0 then
    // fails.
    if (!server.start())
        return 2;
    KeychainStore keychain(service);
    LocalCache cache(folder + QStringLiteral("/Zorvik"), server.apiBase());
    NativeVoiceEngine& voice = NativeVoiceEngine::shared();
    // As the client's, the user defaults and the store live to the end of the process.
    static QSettings defaults(folder + QStringLiteral("/defaults.ini"), QSettings::IniFormat);
    ZorvikStoreServices services;
    services.keychain = &keychain;
    services.cache = &cache;
    services.userDefaults = &defaults;
    services.voice = &voice;
    auto* store = new ZorvikStore({server.apiBase(), server.wsUrl()}, services);

    // Microphone capture and a two-tone playback keep audio running when quit is called.
    voice.requestMicPermissionAndStart();
    voice.playStudioTone({523.25, 659.25});
    bool signedIn = false;
    // In the signIn phase, the first authenticated change sets signedIn and falls through to the
    // theme and quit. In the signOut phase, that change calls logout and returns, and the later
    // unauthenticated change, with signedIn already true, matches neither return and falls
    // through. Any other change returns.
    QObject::connect(store, &ZorvikStore::isAuthenticatedChanged, &app, [&] {
        if (store->isAuthenticated() && !signedIn) {
            signedIn = true;
            if (phase == QStringLiteral("signOut")) {
                store->logout();
                return;
            }
        } else if (store->isAuthenticated() || !signedIn) {
            return;
        }
        // The theme change and quit happen in the same event-loop turn, so nothing waits for the
        // write before the process starts ending.
        store->setTheme(ZorvikTheme(ZorvikTheme::paper));
        QCoreApplication::quit();
    });
    store->login(QStringLiteral("anna"), server.demoPassword());
    return app.exec();
}

} // namespace

class tst_QuitKeepsWrites : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void quitRightAfterAChange_data()
    {
        QTest::addColumn<QString>("phase");
        QTest::addColumn<bool>("signedIn");
        QTest::newRow("signed in") << QStringLiteral("signIn") << true;
        QTest::newRow("signed out") << QStringLiteral("signOut") << false;
    }
    void quitRightAfterAChange()
    {
        QFETCH(QString, phase);
        QFETCH(bool, signedIn);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        // A fresh UUID per row keeps runs from reading each other's keyring items.
        const QString service =
            QStringLiteral("org.zorvik.tests.quit.") + QUuid::createUuid().toString(QUuid::Id128);

        QProcess child;
        // The child's stderr goes straight to the test's output, which makes a failing client
        // visible.
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--client"), phase, folder.path(), service});
        QVERIFY(child.waitForStarted());
        QVERIFY2(child.waitForFinished(60000), "the client did not end after quitting");
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);

        KeychainStore keychain(service);
        const std::optional<QString> session = QCoro::waitFor(keychain.load(sessionTokenKey));
        const std::optional<QString> csrf = QCoro::waitFor(keychain.load(csrfTokenKey));
        // A token counts as stored only when it is present and non-empty.
        QCOMPARE(session.has_value() && !session->isEmpty(), signedIn);
        QCOMPARE(csrf.has_value() && !csrf->isEmpty(), signedIn);
        LocalCache cache(folder.filePath(QStringLiteral("Zorvik")), QStringLiteral("http://127.0.0.1"));
        const std::optional<CachedWorkspace> snapshot = cache.loadWorkspace();
        QCOMPARE(snapshot.has_value(), signedIn);
        if (snapshot)
            QCOMPARE(snapshot->user.username, QStringLiteral("anna"));
        QSettings defaults(folder.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat);
        QCOMPARE(defaults.value(QStringLiteral("zorvik_theme")).toString(), QStringLiteral("paper"));

        // Both items are removed from the keyring, so nothing stays behind after the test.
        QCoro::waitFor(keychain.remove(sessionTokenKey));
        QCoro::waitFor(keychain.remove(csrfTokenKey));
    }
};

int main(int argc, char* argv[])
{
    // The child invocation is picked before any application object is built, and a plain run falls
    // through to QTest.
    if (argc > 4 && qstrcmp(argv[1], "--client") == 0)
        ProcessEnd::endProcess(runClient(argc, argv));
    QCoreApplication app(argc, argv);
    tst_QuitKeepsWrites test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_quitkeepswrites.moc"
