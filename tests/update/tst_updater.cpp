// The updater against the local test server: release checks, and downloads that stop at every
// check on their way (transfer, digest, unpacking, signature) or end ready outside a bundle.
#include "TestSupport.h"
#include "UpdaterFixture.h"

#include <QCoroTask>
#include <QFileInfo>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using namespace zorvik::test;

namespace {

const QString releasesPath = QStringLiteral("/api/client/releases");
const QString downloadPath = QStringLiteral("/api/download/linux");
const QString current = QStringLiteral("Version 5.0.0 \u00b7 Aktuell");
const QString checkFailed = QStringLiteral("Update-Prüfung fehlgeschlagen");
const QString digest64 = QString(64, u'a');

QByteArray linuxEntry(const QJsonObject& entry)
{
    return QJsonDocument(
               QJsonObject{{QStringLiteral("platforms"), QJsonObject{{QStringLiteral("linux"), entry}}}})
        .toJson(QJsonDocument::Compact);
}

QJsonObject newer(const QJsonObject& more = {})
{
    QJsonObject entry{{QStringLiteral("version"), QStringLiteral("5.0.1")},
                      {QStringLiteral("version_code"), 50001},
                      {QStringLiteral("update_sha256"), digest64}};
    for (auto it = more.begin(); it != more.end(); ++it)
        entry.insert(it.key(), it.value());
    return entry;
}

// Runs a visible check to its end.
bool runVisibleCheck(NativeUpdater& updater)
{
    updater.checkForUpdates(false);
    return waitUntil([&] { return updater.statusText() != NativeUpdater::checkingText(); });
}

} // namespace

class tst_Updater : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void visibleCheck_data()
    {
        QTest::addColumn<int>("httpStatus");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("available"); // "" = none

        const auto entry = [](const QJsonObject& e) { return linuxEntry(e); };
        QTest::newRow("same build number") << 200 << entry(newer({{"version_code", 50000}})) << current << "";
        QTest::newRow("older build number")
            << 200 << entry(newer({{"version_code", 49999}})) << current << "";
        QTest::newRow("63-character digest")
            << 200 << entry(newer({{"update_sha256", QString(63, u'a')}})) << current << "";
        QTest::newRow("64 characters, not hexadecimal")
            << 200 << entry(newer({{"update_sha256", QString(64, u'z')}})) << "Update 5.0.1 verfügbar"
            << "5.0.1";
        QTest::newRow("digest in capitals")
            << 200 << entry(newer({{"update_sha256", QString(64, u'A')}})) << "Update 5.0.1 verfügbar"
            << "5.0.1";
        QJsonObject noVersion = newer();
        noVersion.remove(QStringLiteral("version"));
        QTest::newRow("no version") << 200 << entry(noVersion) << "Update 5.0.0 verfügbar"
                                    << "5.0.0";
        QTest::newRow("build number as text")
            << 200 << entry(newer({{"version_code", "50001"}})) << current << "";
        QTest::newRow("fractional build number")
            << 200 << entry(newer({{"version_code", 50001.5}})) << current << "";
        QTest::newRow("only a macos entry")
            << 200
            << QByteArray(R"({"platforms":{"macos":{"version_code":60000,"update_sha256":")") +
                   digest64.toLatin1() + "\"}}}"
            << current << "";
        QTest::newRow("no platforms") << 200 << QByteArray(R"({"latest":"5.0.1"})") << current << "";
        QTest::newRow("entry not an object")
            << 200 << QByteArray(R"({"platforms":{"linux":"5.0.1"}})") << current << "";
        QTest::newRow("array at the top") << 200 << QByteArray("[1,2]") << current << "";
        QTest::newRow("500 with a JSON release") << 500 << entry(newer()) << "Update 5.0.1 verfügbar"
                                                 << "5.0.1";
        QTest::newRow("500 with HTML") << 500 << QByteArray("<html>Fehler</html>") << checkFailed << "";
        QTest::newRow("empty body") << 200 << QByteArray() << checkFailed << "";
    }

    void visibleCheck()
    {
        QFETCH(int, httpStatus);
        QFETCH(QByteArray, body);
        QFETCH(QString, status);
        QFETCH(QString, available);

        ZorvikTestServer server;
        QVERIFY(server.start());
        UpdaterFixture f(server);
        auto updater = f.makeUpdater();
        server.script(QStringLiteral("GET"), releasesPath, {httpStatus, body});
        QSignalSpy statuses(updater.get(), &NativeUpdater::statusTextChanged);

        QVERIFY(runVisibleCheck(*updater));
        QCOMPARE(updater->statusText(), status);
        QCOMPARE(updater->availableVersion().value_or(QString()), available);
        QCOMPARE(statuses.size(), 2); // "Prüfe auf Updates …", then the outcome
        QVERIFY(!updater->isBusy());
        QCOMPARE(f.terminations, 0);
        QCOMPARE(server.requestsTo(QStringLiteral("GET"), downloadPath).size(), 0);

        // A plain request: none of the session's headers.
        const auto requests = server.requestsTo(QStringLiteral("GET"), releasesPath);
        QCOMPARE(requests.size(), 1);
        for (const char* header : {"Authorization", "X-CSRF-Token", "X-Zorvik-Client", "Cookie"})
            QVERIFY2(!requests.first().hasHeader(header), header);
    }

    void unreachableServer()
    {
        ZorvikTestServer server;
        QVERIFY(server.start());
        UpdaterFixture f(server);
        UpdaterSettings settings = f.settings();
        {
            ZorvikTestServer gone;
            QVERIFY(gone.start());
            settings.apiBase = gone.apiBase();
        }
        NativeUpdater updater(settings);
        QVERIFY(runVisibleCheck(updater));
        QCOMPARE(updater.statusText(), checkFailed);
    }

    // A silent check stays quiet about failures and a record without this build's entry, and a
    // check that finds nothing newer clears what an earlier one found.
    void silentCheckKeepsStatusOnFailure()
    {
        ZorvikTestServer server;
        QVERIFY(server.start());
        UpdaterFixture f(server);
        auto updater = f.makeUpdater();
        server.script(QStringLiteral("GET"), releasesPath, {200, linuxEntry(newer())});
        QVERIFY(runVisibleCheck(*updater));
        const QString found = QStringLiteral("Update 5.0.1 verfügbar");
        QCOMPARE(updater->statusText(), found);

        QSignalSpy statuses(updater.get(), &NativeUpdater::statusTextChanged);
        int asked = 1;
        for (const QByteArray& body : {QByteArray("<html>"), QByteArray(R"({"platforms":{}})")}) {
            server.script(QStringLiteral("GET"), releasesPath, {500, body});
            updater->checkForUpdates(true);
            ++asked;
            QVERIFY(waitUntil(
                [&] { return server.requestsTo(QStringLiteral("GET"), releasesPath).size() == asked; }));
            QTest::qWait(150);
            QCOMPARE(statuses.size(), 0);
            QCOMPARE(updater->availableVersion(), std::optional<QString>(QStringLiteral("5.0.1")));
        }

        server.script(QStringLiteral("GET"), releasesPath,
                      {200, linuxEntry(newer({{"version_code", 50000}}))});
        updater->checkForUpdates(true);
        QVERIFY(waitUntil([&] { return statuses.size() == 1; }));
        QCOMPARE(updater->statusText(), current);
        QCOMPARE(updater->availableVersion(), std::nullopt);
    }

    void install_data()
    {
        QTest::addColumn<QString>("variant");
        QTest::addColumn<QString>("status"); // "Bereit in " means: followed by the unpacked bundle

        const QString ready = QStringLiteral("Bereit in ");
        const QString unpack = QStringLiteral("Entpacken fehlgeschlagen");
        const QString signature = QStringLiteral("Signatur ungültig");
        const QString download = QStringLiteral("Download fehlgeschlagen");
        QTest::newRow("signed release") << "signed" << ready;
        QTest::newRow("digest in capitals") << "capital digest" << ready;
        QTest::newRow("release from its own address") << "own url" << ready;
        QTest::newRow("digest mismatch") << "wrong digest"
                                         << "SHA-256 Prüfung fehlgeschlagen";
        QTest::newRow("206") << "206" << download;
        QTest::newRow("304") << "304" << download;
        QTest::newRow("404") << "404" << download;
        QTest::newRow("cut off") << "cut off"
                                 << "Update fehlgeschlagen";
        QTest::newRow("temporary folder is a file") << "temp is file"
                                                    << "Update fehlgeschlagen";
        QTest::newRow("not a zip") << "not zip" << unpack;
        QTest::newRow("no Zorvik.app") << "other top" << unpack;
        QTest::newRow("parent step") << "dotdot" << unpack;
        QTest::newRow("parent step inside the bundle") << "inner dotdot" << unpack;
        QTest::newRow("absolute path") << "absolute" << unpack;
        QTest::newRow("symbolic link") << "symlink" << unpack;
        QTest::newRow("signed with another key") << "other key" << signature;
        QTest::newRow("no signature") << "unsigned" << signature;
        QTest::newRow("file added after signing") << "extra file" << signature;
        QTest::newRow("file changed after signing") << "changed file" << signature;
        QTest::newRow("file missing after signing") << "missing file" << signature;
        QTest::newRow("no key built in") << "no key" << signature;
    }

    void install()
    {
        QFETCH(QString, variant);
        QFETCH(QString, status);

        ZorvikTestServer server;
        QVERIFY(server.start());
        UpdaterFixture f(server);
        UpdaterSettings settings = f.settings();
        const QByteArray signature = signatureFile(f.files, f.key);
        QByteArray archive = f.releaseArchive();
        QList<ZipEntry> entries = bundleEntries(f.files, signature);
        const auto withEntry = [&](ZipEntry entry) {
            entries.append(entry);
            return zipArchive(entries);
        };
        const QString outside = f.temporaryFolder() + QStringLiteral("/escaped");
        if (variant == QLatin1String("not zip"))
            archive = "PK\x03\x04 kein Archiv";
        else if (variant == QLatin1String("other top"))
            archive = zipArchive(bundleEntries(f.files, signature, "Other.app"));
        else if (variant == QLatin1String("dotdot"))
            archive = withEntry({"../escaped", "x"});
        else if (variant == QLatin1String("inner dotdot"))
            archive = withEntry({"Zorvik.app/../../escaped", "x"});
        else if (variant == QLatin1String("absolute"))
            archive = withEntry({outside.toUtf8(), "x"});
        else if (variant == QLatin1String("symlink"))
            archive = withEntry({"Zorvik.app/lib/link", "/etc", ZipEntry::symlink});
        else if (variant == QLatin1String("other key"))
            archive = zipArchive(bundleEntries(f.files, signatureFile(f.files, ReleaseKey())));
        else if (variant == QLatin1String("unsigned"))
            archive = zipArchive(bundleEntries(f.files, QByteArray()));
        else if (variant == QLatin1String("extra file"))
            archive = withEntry({"Zorvik.app/lib/extra.so", "x"});
        else if (variant == QLatin1String("changed file") || variant == QLatin1String("missing file")) {
            BundleFiles changed = f.files;
            if (variant == QLatin1String("changed file"))
                changed["lib/resources.txt"] = "Zorvix\n";
            else
                changed.remove("lib/resources.txt");
            archive = zipArchive(bundleEntries(changed, signature));
        } else if (variant == QLatin1String("no key"))
            settings.publicKey.clear();
        else if (variant == QLatin1String("temp is file")) {
            QFile blocker(f.dir.filePath(QStringLiteral("blocker")));
            QVERIFY(blocker.open(QIODevice::WriteOnly));
            settings.temporaryFolder = blocker.fileName();
        }

        server.releases().publish(QStringLiteral("linux"), QStringLiteral("5.0.1"), 50001, archive);
        QJsonObject entry =
            server.releases().record()[QStringLiteral("platforms")][QStringLiteral("linux")].toObject();
        if (variant == QLatin1String("capital digest"))
            entry.insert(QStringLiteral("update_sha256"),
                         entry.value(QStringLiteral("update_sha256")).toString().toUpper());
        else if (variant == QLatin1String("wrong digest"))
            entry.insert(QStringLiteral("update_sha256"), digest64);
        else if (variant == QLatin1String("own url")) {
            entry.insert(QStringLiteral("update_url"),
                         server.apiBase() + QStringLiteral("/releases/zorvik-5.0.1.zip"));
            server.script(QStringLiteral("GET"), QStringLiteral("/releases/zorvik-5.0.1.zip"),
                          {200, archive, "application/zip"});
        }
        server.releases().setEntry(QStringLiteral("linux"), entry);
        ScriptedAnswer odd{200, archive, "application/zip"};
        if (variant == QLatin1String("206") || variant == QLatin1String("304") ||
            variant == QLatin1String("404")) {
            odd.status = variant.toInt();
            if (odd.status == 304)
                odd.body.clear();
            server.script(QStringLiteral("GET"), downloadPath, odd);
        } else if (variant == QLatin1String("cut off")) {
            odd.cutOff = true;
            server.script(QStringLiteral("GET"), downloadPath, odd);
        }

        NativeUpdater updater(settings);
        QVERIFY(runVisibleCheck(updater));
        QCOMPARE(updater.availableVersion(), std::optional<QString>(QStringLiteral("5.0.1")));
        QSignalSpy statuses(&updater, &NativeUpdater::statusTextChanged);
        QSignalSpy busy(&updater, &NativeUpdater::isBusyChanged);

        QCoro::waitFor(updater.downloadAndApplyUpdate());

        QCOMPARE(statuses.size(), 2);
        QVERIFY(!updater.isBusy());
        QCOMPARE(busy.size(), 2);
        QCOMPARE(f.terminations, 0);
        QVERIFY(!QFileInfo::exists(outside));
        QVERIFY(!QFileInfo::exists(f.dir.filePath(QStringLiteral("escaped"))));
        // The release stays pending, so the user can try again.
        QCOMPARE(updater.availableVersion(), std::optional<QString>(QStringLiteral("5.0.1")));
        if (!status.startsWith(QStringLiteral("Bereit in "))) {
            QCOMPARE(updater.statusText(), status);
            return;
        }
        const QRegularExpression ready(
            QStringLiteral("^Bereit in (.*/zorvik_upd_[0-9A-F-]{36})/Zorvik\\.app$"));
        const QRegularExpressionMatch match = ready.match(updater.statusText());
        QVERIFY2(match.hasMatch(), qPrintable(updater.statusText()));
        QCOMPARE(QFileInfo(match.captured(1)).absolutePath(),
                 QFileInfo(f.temporaryFolder()).absoluteFilePath());
        const QFileDevice::Permissions workFolder = QFileInfo(match.captured(1)).permissions();
        QVERIFY(
            workFolder.testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        QVERIFY(!(workFolder & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther)));
        QFile program(match.captured(1) + QStringLiteral("/Zorvik.app/zorvik"));
        QVERIFY(program.permissions() & QFileDevice::ExeOwner);
        QVERIFY(program.open(QIODevice::ReadOnly));
        QCOMPARE(program.readAll(), f.files.value("zorvik"));
    }

    // "Lade Update" comes first; a second installation and any check wait until it is over.
    void busyInstallationIgnoresCallers()
    {
        ZorvikTestServer server;
        QVERIFY(server.start());
        UpdaterFixture f(server);
        f.publishRelease();
        auto updater = f.makeUpdater();
        QVERIFY(runVisibleCheck(*updater));
        ScriptedAnswer slow{200, f.releaseArchive(), "application/zip"};
        slow.delayMs = 400;
        server.script(QStringLiteral("GET"), downloadPath, slow);

        auto first = updater->downloadAndApplyUpdate();
        QVERIFY(updater->isBusy());
        QCOMPARE(updater->statusText(), QStringLiteral("Lade Update 5.0.1 \u2026"));
        QCoro::waitFor(updater->downloadAndApplyUpdate());
        updater->checkForUpdates(false);
        updater->checkForUpdates(true);
        QCOMPARE(updater->statusText(), QStringLiteral("Lade Update 5.0.1 \u2026"));
        QCoro::waitFor(std::move(first));
        QVERIFY(updater->statusText().startsWith(QStringLiteral("Bereit in ")));
        QCOMPARE(server.requestsTo(QStringLiteral("GET"), downloadPath).size(), 1);
        QCOMPARE(server.requestsTo(QStringLiteral("GET"), releasesPath).size(), 1);
    }

    void nothingPendingDoesNothing_data()
    {
        QTest::addColumn<QString>("updateUrl"); // "" = no check ran before
        QTest::newRow("no check yet") << "";
        QTest::newRow("not a URL") << "http://[zorvik";
        QTest::newRow("local file") << "file:///etc/passwd";
    }

    void nothingPendingDoesNothing()
    {
        QFETCH(QString, updateUrl);
        ZorvikTestServer server;
        QVERIFY(server.start());
        UpdaterFixture f(server);
        auto updater = f.makeUpdater();
        if (!updateUrl.isEmpty()) {
            server.script(QStringLiteral("GET"), releasesPath,
                          {200, linuxEntry(newer({{"update_url", updateUrl}}))});
            QVERIFY(runVisibleCheck(*updater));
        }
        const QString before = updater->statusText();
        QSignalSpy statuses(updater.get(), &NativeUpdater::statusTextChanged);
        QCoro::waitFor(updater->downloadAndApplyUpdate());
        QCOMPARE(statuses.size(), 0);
        QCOMPARE(updater->statusText(), before);
        QVERIFY(!updater->isBusy());
        QVERIFY(!QFileInfo::exists(f.temporaryFolder()));
    }
};

QTEST_GUILESS_MAIN(tst_Updater)
#include "tst_updater.moc"
