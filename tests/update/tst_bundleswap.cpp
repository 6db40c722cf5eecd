// The whole installation on real folders: a release built and signed by the release script, served
// by the test server, checked, unpacked and verified by the updater, and swapped in for a running
// stand-in program once it has ended, refusing starts while it works; and a swap whose move fails,
// which keeps the old bundle and starts nothing.
#include "TestSupport.h"
#include "UpdaterFixture.h"
#include "update/BundleSwap.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

using namespace zorvik::test;

namespace {

// Spaces, quotes, a dollar sign and a semicolon: none of them may change the swap's commands.
const QString awkwardFolder = QStringLiteral("Meine \"Programme\" 'neu' $HOME; rm -rf x");

const QByteArray oldProgram = "#!/bin/sh\n"
                              "echo old >> \"$(dirname \"$0\")/../launches\"\n"
                              "read line\n"; // runs until its input closes: the program "quits"
const QByteArray newProgram = "#!/bin/sh\n"
                              "echo new >> \"$(dirname \"$0\")/../launches\"\n";

bool writeFile(const QString& path, const QByteArray& content, bool executable = false)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return false;
    if (executable)
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    return true;
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString releaseScript()
{
    return QStringLiteral(ZORVIK_SOURCE_DIR "/scripts/make-release-archive");
}

} // namespace

class tst_BundleSwap : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void silentCheckSwapsBundleAfterProgramEnds()
    {
        ZorvikTestServer server;
        QVERIFY(server.start());
        UpdaterFixture f(server);
        const QString home = f.dir.filePath(awkwardFolder);
        const QString bundle = home + QStringLiteral("/Zorvik.app");
        QVERIFY(writeFile(bundle + QStringLiteral("/zorvik"), oldProgram, true));
        QVERIFY(writeFile(bundle + QStringLiteral("/lib/old.txt"), "alt"));

        // The release, from an install tree through the release script.
        const QString tree = f.dir.filePath(QStringLiteral("tree"));
        QVERIFY(writeFile(tree + QStringLiteral("/zorvik"), newProgram, true));
        QVERIFY(writeFile(tree + QStringLiteral("/lib/new.txt"), "neu"));
        const QString keyFile = f.dir.filePath(QStringLiteral("release-key.pem"));
        QVERIFY(f.key.writePrivatePem(keyFile));
        const QString archivePath = f.dir.filePath(QStringLiteral("Zorvik-5.0.1.zip"));
        QProcess script;
        script.start(releaseScript(),
                     {QStringLiteral("--version-code"), QStringLiteral("50001"), tree, keyFile, archivePath});
        QVERIFY(script.waitForFinished(30000));
        QCOMPARE(script.exitCode(), 0);
        const QByteArray printed = script.readAllStandardOutput();
        const QByteArray archive = readFile(archivePath);
        QVERIFY(printed.contains("sha256=" +
                                 QCryptographicHash::hash(archive, QCryptographicHash::Sha256).toHex()));
        QVERIFY(printed.contains("public_key=" + f.key.publicBase64().toLatin1()));
        server.releases().publish(QStringLiteral("linux"), QStringLiteral("5.0.1"), 50001, archive);

        QProcess standIn;
        standIn.start(bundle + QStringLiteral("/zorvik"), {});
        QVERIFY(standIn.waitForStarted());
        UpdaterSettings settings = f.settings();
        settings.programPath = bundle + QStringLiteral("/zorvik");
        settings.processId = standIn.processId();
        NativeUpdater updater(settings);

        updater.checkForUpdates(true);
        QVERIFY(waitUntil([&] { return f.terminations == 1; }, 15000));
        QVERIFY(updater.isBusy());
        QCOMPARE(updater.statusText(), QStringLiteral("Lade Update 5.0.1 \u2026"));

        // Nothing moves while the program still runs, and a start of the bundle in that time is
        // refused.
        QTest::qWait(700);
        QCOMPARE(readFile(bundle + QStringLiteral("/zorvik")), oldProgram);
        QVERIFY(BundleSwap::isSwapping(bundle + QStringLiteral("/zorvik")));
        standIn.closeWriteChannel();
        QVERIFY(standIn.waitForFinished(5000));

        const QString launches = home + QStringLiteral("/launches");
        QVERIFY(waitUntil([&] { return readFile(launches) == "old\nnew\n"; }, 10000));
        QCOMPARE(readFile(bundle + QStringLiteral("/zorvik")), newProgram);
        QCOMPARE(readFile(bundle + QStringLiteral("/lib/new.txt")), QByteArray("neu"));
        QVERIFY(!QFileInfo::exists(bundle + QStringLiteral("/lib/old.txt")));
        QCOMPARE(QDir(home).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList({QStringLiteral("launches"), QStringLiteral("Zorvik.app")}));
        QVERIFY(!BundleSwap::isSwapping(bundle + QStringLiteral("/zorvik")));
        // The work folder went with the swap.
        QVERIFY(QDir(f.temporaryFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    }

    // A swap that cannot move the new bundle in puts the old one back and starts nothing: a restart
    // of the old version would only check, find the release and install it again.
    void failedMoveKeepsInstalledBundleAndStartsNothing()
    {
        QTemporaryDir dir;
        const QString home = dir.filePath(awkwardFolder);
        const QString bundle = home + QStringLiteral("/Zorvik.app");
        QVERIFY(writeFile(bundle + QStringLiteral("/zorvik"), oldProgram, true));
        const QString work = dir.filePath(QStringLiteral("zorvik_upd_work"));
        QVERIFY(QDir().mkpath(work));

        QProcess standIn;
        standIn.start(bundle + QStringLiteral("/zorvik"), {});
        QVERIFY(standIn.waitForStarted());
        // The new bundle is gone, so moving it in fails.
        QVERIFY(BundleSwap::start(standIn.processId(), bundle, work + QStringLiteral("/Zorvik.app"), work));
        QVERIFY(BundleSwap::isSwapping(bundle + QStringLiteral("/zorvik")));
        standIn.closeWriteChannel();
        QVERIFY(standIn.waitForFinished(5000));

        QVERIFY(waitUntil([&] { return !QFileInfo::exists(BundleSwap::markerPath(bundle)); }, 10000));
        QTest::qWait(300);
        QCOMPARE(readFile(home + QStringLiteral("/launches")), QByteArray("old\n"));
        QCOMPARE(readFile(bundle + QStringLiteral("/zorvik")), oldProgram);
        QCOMPARE(QDir(home).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList({QStringLiteral("launches"), QStringLiteral("Zorvik.app")}));
        QVERIFY(!QFileInfo::exists(work));
        QVERIFY(!BundleSwap::isSwapping(bundle + QStringLiteral("/zorvik")));
    }

    // Only a marker of a swap shell still working on this very bundle refuses a start.
    void leftoverMarkerDoesNotRefuseStart_data()
    {
        QTest::addColumn<QByteArray>("marker"); // "self": this test's process id
        QTest::newRow("process gone") << QByteArray("2147483646");
        QTest::newRow("another program") << QByteArray("self");
        QTest::newRow("not a number") << QByteArray("zorvik");
    }

    void leftoverMarkerDoesNotRefuseStart()
    {
        QFETCH(QByteArray, marker);
        QTemporaryDir dir;
        const QString bundle = dir.filePath(QStringLiteral("Zorvik.app"));
        QVERIFY(writeFile(bundle + QStringLiteral("/zorvik"), oldProgram, true));
        if (marker == "self")
            marker = QByteArray::number(QCoreApplication::applicationPid());
        QVERIFY(writeFile(BundleSwap::markerPath(bundle), marker));
        QVERIFY(!BundleSwap::isSwapping(bundle + QStringLiteral("/zorvik")));
    }

    void releaseScriptRefusesLinks()
    {
        QTemporaryDir dir;
        const QString tree = dir.filePath(QStringLiteral("tree"));
        QVERIFY(writeFile(tree + QStringLiteral("/zorvik"), newProgram, true));
        QVERIFY(QFile::link(QStringLiteral("/etc/passwd"), tree + QStringLiteral("/passwd")));
        ReleaseKey key;
        const QString keyFile = dir.filePath(QStringLiteral("key.pem"));
        QVERIFY(key.writePrivatePem(keyFile));
        QProcess script;
        script.start(releaseScript(), {QStringLiteral("--version-code"), QStringLiteral("50001"), tree,
                                       keyFile, dir.filePath(QStringLiteral("out.zip"))});
        QVERIFY(script.waitForFinished(30000));
        QVERIFY(script.exitCode() != 0);
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("out.zip"))));
    }
};

QTEST_GUILESS_MAIN(tst_BundleSwap)
#include "tst_bundleswap.moc"
