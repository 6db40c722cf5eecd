// The guard every test runs under: a name lookup that could leave the machine ends the process,
// loopback and numeric addresses pass.
#include <QHostInfo>
#include <QProcess>
#include <QTest>

class tst_NameLookupGuard : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void everyTestRunsUnderTheGuard()
    {
        // The library path comes from the ZORVIK_NO_NAME_LOOKUP_LIBRARY macro. The check only
        // looks for it inside LD_PRELOAD, so other preloaded libraries may be there too.
        QVERIFY2(qEnvironmentVariable("LD_PRELOAD").contains(QStringLiteral(ZORVIK_NO_NAME_LOOKUP_LIBRARY)),
                 "run the tests through CTest");
    }

    void lookups_data()
    {
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("allowed");
        // getent reaches both families of lookups: "ahosts" getaddrinfo, "hosts" gethostbyname2.
        QTest::newRow("server host") << "ahosts"
                                     << "zorvik.example" << false;
        QTest::newRow("server host, old call") << "hosts"
                                               << "zorvik.example" << false;
        // A name without dots is refused as well, not only full domain names.
        QTest::newRow("single label") << "ahosts"
                                      << "updates" << false;
        QTest::newRow("loopback name") << "ahosts"
                                       << "localhost" << true;
        QTest::newRow("IPv4 loopback") << "ahosts"
                                       << "127.0.0.1" << true;
        QTest::newRow("IPv6 loopback") << "hosts"
                                       << "::1" << true;
        // The machine's own host name is allowed, like the loopback names.
        QTest::newRow("own host name") << "ahosts" << QHostInfo::localHostName() << true;
    }
    void lookups()
    {
        QFETCH(QString, database);
        QFETCH(QString, name);
        QFETCH(bool, allowed);
        // getent runs as a child with the guard preloaded, so a refused lookup ends that child and
        // not this test.
        QProcess getent;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(ZORVIK_NO_NAME_LOOKUP_LIBRARY));
        getent.setProcessEnvironment(environment);
        getent.start(QStringLiteral("getent"), {database, name});
        // Waits ten seconds at most; a lookup that hangs fails the row.
        QVERIFY(getent.waitForFinished(10000));
        const QByteArray errors = getent.readAllStandardError();
        // A refused lookup is recognised by the message on standard error and by a crash exit. An
        // allowed one must exit normally, but its exit code is not checked.
        QCOMPARE(errors.contains("this name lookup ends the test"), !allowed);
        if (allowed)
            QCOMPARE(getent.exitStatus(), QProcess::NormalExit);
        else
            QCOMPARE(getent.exitStatus(), QProcess::CrashExit);
    }
};

QTEST_MAIN(tst_NameLookupGuard)
#include "tst_namelookupguard.moc"
