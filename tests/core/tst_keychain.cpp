// KeychainStore against the real gnome-keyring of the test command's session bus.
#include "core/KeychainStore.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace {

// Keys are unique to this test: the keyring is shared with tests running in parallel.
QString testKey(const char* name)
{
    // The prefix keeps this test's items apart from other tests sharing the keyring, so itemCount
    // and the removals touch only them; "probe" becomes "tst_keychain.probe".
    return QStringLiteral("tst_keychain.") + QLatin1String(name);
}

std::optional<QString> load(KeychainStore& store, const QString& key)
{
    // Blocks by running the event loop until the load task finishes; an absent item comes back as
    // std::nullopt.
    return QCoro::waitFor(store.load(key));
}

// The items of `key` as the Secret Service itself lists them.
int itemCount(const QString& key)
{
    QProcess tool;
    // Searches by the user and server attributes under the default service, the same pair the
    // not-UTF-8 test stores with, so it counts what KeychainStore itself reads and removes.
    tool.start(QStringLiteral("secret-tool"),
               {QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("user"), key,
                QStringLiteral("server"), KeychainStore::defaultService()});
    // If the tool does not finish within 10 s, the result is -1, which fails every comparison
    // against 0 or 1 instead of passing by accident.
    if (!tool.waitForFinished(10000))
        return -1;
    int count = 0;
    // Counts lines starting with '[', one per listed item, so two matching items give 2 and none
    // gives 0.
    for (const QByteArray& line : tool.readAllStandardOutput().split('\n'))
        count += line.startsWith('[') ? 1 : 0;
    return count;
}

// Child mode: one save, load and remove against whatever session bus the environment names.
int probe()
{
    KeychainStore store;
    const QString key = testKey("probe");
    // Uses the default service, the same one itemCount searches.
    QCoro::waitFor(store.save(key, QStringLiteral("token")));
    const std::optional<QString> loaded = load(store, key);
    QCoro::waitFor(store.remove(key));
    // Prints only whether the load found a value: "value" means the bus served all three steps,
    // "none" that they failed and the process still got this far.
    std::fputs(loaded ? "value\n" : "none\n", stdout);
    return 0;
}

} // namespace

class tst_Keychain : public QObject
{
    Q_OBJECT

private:
    // Runs the probe in a child whose session bus is `busAddress`; its output and run time.
    static std::pair<QByteArray, qint64> runProbe(const QString& busAddress)
    {
        // The child is this same executable started with --probe, so main runs probe() in it
        // instead of the tests.
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Only the session bus address changes; the rest of the environment is inherited, so the
        // child's KeychainStore reaches just the chosen socket.
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress);
        child.setProcessEnvironment(env);
        QElapsedTimer clock;
        clock.start();
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--probe")});
        // After 60 s the child is killed and "hung" is returned, which fails the caller's
        // comparison with "none" instead of stalling the test run.
        if (!child.waitForFinished(60000)) {
            child.kill();
            child.waitForFinished();
            return {QByteArray("hung"), clock.elapsed()};
        }
        // Trimming drops the newline that probe writes, so the output compares equal to "none" or
        // "value".
        return {child.readAllStandardOutput().trimmed(), clock.elapsed()};
    }

private Q_SLOTS:
    void saveTwiceLeavesOneItemWithTheSecondValue()
    {
        KeychainStore store;
        const QString key = testKey("replace");
        QCoro::waitFor(store.save(key, QStringLiteral("first")));
        QCoro::waitFor(store.save(key, QStringLiteral("second")));
        QCOMPARE(load(store, key), std::optional<QString>(QStringLiteral("second")));
        // Exactly one item proves the second save replaced the first rather than adding another
        // beside it.
        QCOMPARE(itemCount(key), 1);
        // A second instance (as after a restart) sees the same item.
        KeychainStore restarted;
        QCOMPARE(load(restarted, key), std::optional<QString>(QStringLiteral("second")));
        QCoro::waitFor(store.remove(key));
    }

    void valuesRoundTrip_data()
    {
        QTest::addColumn<QString>("value");
        // A null QString; since the check demands has_value, an empty secret must load as a
        // present empty string, not as std::nullopt.
        QTest::newRow("empty") << QString();
        QTest::newRow("non-ascii") << QStringLiteral("Grüße aus Köln – ß € 🔑");
        // The 23-character pattern repeated 20 times gives a 460-character value made of the
        // punctuation common in tokens.
        QTest::newRow("token") << QStringLiteral("a1B2/c3+d4=e5.f6_g7-h8~").repeated(20);
    }

    void valuesRoundTrip()
    {
        QFETCH(QString, value);
        KeychainStore store;
        // The data tag makes one item per row, for example "tst_keychain.roundtrip.empty".
        const QString key = testKey("roundtrip.") + QLatin1String(QTest::currentDataTag());
        QCoro::waitFor(store.save(key, value));
        const std::optional<QString> loaded = load(store, key);
        QVERIFY(loaded.has_value());
        QCOMPARE(*loaded, value);
        QCoro::waitFor(store.remove(key));
    }

    void loadOfNeverSavedKeyIsNone()
    {
        KeychainStore store;
        QCOMPARE(load(store, testKey("never-saved")), std::nullopt);
    }

    void removeDeletesTheItem()
    {
        KeychainStore store;
        const QString key = testKey("remove");
        QCoro::waitFor(store.save(key, QStringLiteral("gone soon")));
        QCoro::waitFor(store.remove(key));
        QCOMPARE(load(store, key), std::nullopt);
        // Checked both through the store and through secret-tool, so a hidden leftover item would
        // also fail.
        QCOMPARE(itemCount(key), 0);
        QCoro::waitFor(store.remove(key)); // nothing there: harmless
        QCOMPARE(load(store, key), std::nullopt);
    }

    void keysAndServicesAreSeparate()
    {
        KeychainStore store;
        // A second store under another service name; the same key there must not see this store's
        // item.
        KeychainStore other(QStringLiteral("org.zorvik.tests.other"));
        const QString a = testKey("separate.a");
        const QString b = testKey("separate.b");
        QCoro::waitFor(store.save(a, QStringLiteral("A")));
        QCoro::waitFor(store.save(b, QStringLiteral("B")));
        QCOMPARE(load(store, a), std::optional<QString>(QStringLiteral("A")));
        QCOMPARE(load(store, b), std::optional<QString>(QStringLiteral("B")));
        QCOMPARE(load(other, a), std::nullopt);
        QCoro::waitFor(store.remove(a));
        // Removing one key leaves the other key of the same service intact.
        QCOMPARE(load(store, b), std::optional<QString>(QStringLiteral("B")));
        QCoro::waitFor(store.remove(b));
    }

    void itemThatIsNotUtf8IsNone()
    {
        const QString key = testKey("not-utf8");
        QProcess tool;
        // Writes the item directly with secret-tool, using the attributes that this test expects
        // load and remove to match, so KeychainStore meets bytes it never wrote.
        tool.start(QStringLiteral("secret-tool"),
                   {QStringLiteral("store"), QStringLiteral("--label=broken"), QStringLiteral("xdg:schema"),
                    QStringLiteral("org.qt.keychain"), QStringLiteral("user"), key, QStringLiteral("server"),
                    KeychainStore::defaultService(), QStringLiteral("type"), QStringLiteral("plaintext")});
        QVERIFY(tool.waitForStarted());
        // Four bytes given by explicit length; 0xff and 0xfe never occur in valid UTF-8, so the
        // secret cannot decode as text.
        tool.write(QByteArray("ab\xff\xfe", 4));
        // Closing stdin ends the secret, letting secret-tool store it and exit.
        tool.closeWriteChannel();
        QVERIFY(tool.waitForFinished(10000));
        QCOMPARE(tool.exitCode(), 0);
        QCOMPARE(itemCount(key), 1);

        KeychainStore store;
        QCOMPARE(load(store, key), std::nullopt);
        // Even an undecodable item is deleted by remove, which the count of 0 confirms.
        QCoro::waitFor(store.remove(key));
        QCOMPARE(itemCount(key), 0);
    }

    void withoutSecretServiceEverythingIsNone()
    {
        QTemporaryDir dir;
        const auto [output, elapsedMs] =
            runProbe(QStringLiteral("unix:path=") + dir.filePath(QStringLiteral("no-bus")));
        QCOMPARE(output, QByteArray("none"));
        // The elapsed time goes into the failure message so a slow run shows how long it took.
        QVERIFY2(elapsedMs < 20000, QByteArray::number(elapsedMs));
    }

    void hungBusCostsOnlyTheBound()
    {
        // A bus socket that accepts connections and never answers the handshake.
        QTemporaryDir dir;
        QLocalServer silent;
        QVERIFY(silent.listen(dir.filePath(QStringLiteral("silent-bus"))));
        // silent stays in scope for the child's whole run, so its socket exists and accepts, but
        // nothing ever replies.
        const auto [output, elapsedMs] = runProbe(QStringLiteral("unix:path=") + silent.fullServerName());
        QCOMPARE(output, QByteArray("none"));
        // One bound (5 s) for the first job; the others fail at once while it is outstanding.
        QVERIFY2(elapsedMs < 20000, QByteArray::number(elapsedMs));
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Checked before qExec, so a child started by runProbe runs only the probe and no test
    // function.
    if (argc > 1 && qstrcmp(argv[1], "--probe") == 0)
        return probe();
    tst_Keychain test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_keychain.moc"
