// The updater against the local test server: release checks, and downloads that stop at every
// check on their way (transfer, digest, unpacking, signature) or end ready outside a bundle.
#include "HandMadeZip.h"
#include "TestSupport.h"
#include "UpdaterFixture.h"
#include "update/UpdateAttempts.h"

#include <QCoroTask>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

#include <csignal>
#include <limits>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace zorvik::test;

// Registers HandEntry with the meta-type system, which QTest needs before a QList<HandEntry> can
// serve as a data column, as the extra entries of failedAttemptsLeaveNoWorkFolder do.
Q_DECLARE_METATYPE(HandEntry)

namespace {

// The release record's path: tests script its answers and count requests to it to see how many
// checks reached the server.
const QString releasesPath = QStringLiteral("/api/client/releases");
// The download path for the linux platform; a count of zero requests here shows that a check or a
// refused installation never started a download.
const QString downloadPath = QStringLiteral("/api/download/linux");
// The status text shown when the record names nothing newer than the fixture's build 50000, which
// is also what malformed but parseable records lead to.
const QString current = QStringLiteral("Version 5.0.0 \u00b7 Aktuell");
// The status text for checks that fail outright: no answer, a body that is not JSON, or a record
// beyond its size bound.
const QString checkFailed = QStringLiteral("Update-Prüfung fehlgeschlagen");
// Sixty-four 'a' characters: a well-formed lowercase hex digest that matches no archive, so a
// check accepts it while the "wrong digest" installation fails its SHA-256 comparison.
const QString digest64 = QString(64, u'a');

// Wraps one entry into the record shape {"platforms":{"linux":entry}}, compact, as the check reads
// it.
QByteArray linuxEntry(const QJsonObject& entry)
{
    return QJsonDocument(
               QJsonObject{{QStringLiteral("platforms"), QJsonObject{{QStringLiteral("linux"), entry}}}})
        .toJson(QJsonDocument::Compact);
}

// An entry announcing 5.0.1 with build 50001, one above the fixture's 50000; keys in more replace
// the defaults because QJsonObject::insert overwrites, so newer({{"version_code", 50000}})
// announces the same build.
QJsonObject newer(const QJsonObject& more = {})
{
    QJsonObject entry{{QStringLiteral("version"), QStringLiteral("5.0.1")},
                      {QStringLiteral("version_code"), 50001},
                      {QStringLiteral("update_sha256"), digest64}};
    for (auto it = more.begin(); it != more.end(); ++it)
        entry.insert(it.key(), it.value());
    return entry;
}

// Makes a folder unwritable for this process for its lifetime: by its mode for a user, by the
// immutable attribute for root, whom modes do not stop.
class ReadOnlyFolder
{
public:
    explicit ReadOnlyFolder(QString path) : m_path(std::move(path))
    {
        // Root ignores modes, so it gets the immutable attribute; m_immutable records whether
        // chattr succeeded so the destructor only clears what was set.
        if (geteuid() == 0)
            m_immutable = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), m_path}) == 0;
        else
            QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    }
    // Restores write access before QTemporaryDir removes the tree; without it the folder and its
    // contents would stay behind.
    ~ReadOnlyFolder()
    {
        if (m_immutable)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), m_path});
        else
            QFile::setPermissions(m_path,
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    // True only if this process really cannot write the folder; when neither the mode nor chattr
    // took effect, callers skip instead of testing nothing.
    bool holds() const { return ::access(QFile::encodeName(m_path).constData(), W_OK) != 0; }

private:
    QString m_path;
    bool m_immutable = false;
};

// Folders as an older updater may have left them: one named with invalid UTF-8, one of mode 000,
// and a chain beyond PATH_MAX; each holding a file.
bool plantAwkwardFolders(const QString& folder)
{
    const QByteArray base = QFile::encodeName(folder);
    // Every later step works relative to this descriptor with the *at calls, so no path handed to
    // the kernel ever exceeds PATH_MAX, however deep the chain grows.
    const int top = open(base.constData(), O_RDONLY | O_DIRECTORY);
    // planted short-circuits, so each step runs only while all earlier ones succeeded and the
    // function reports the first failure.
    bool planted = top >= 0 && mkdirat(top, "\xff\xfe", 0755) == 0 && mkdirat(top, "closed", 0755) == 0;
    // close of a failed openat (-1) fails as well, so a file that could not be created turns
    // planted false.
    for (const char* file : {"\xff\xfe/payload", "closed/payload"})
        planted = planted && close(openat(top, file, O_WRONLY | O_CREAT, 0644)) == 0;
    // The mode drops to 000 only after the payload is inside, since a user could not create a file
    // in a folder of that mode.
    planted = planted && fchmodat(top, "closed", 0, 0) == 0;
    // A duplicate, so the loop can close its current descriptor at each step without closing top,
    // which the *at calls above and the final close still need.
    int at = top >= 0 ? dup(top) : -1;
    // 2100 steps of "a" plus a slash make a path of 4200 bytes, beyond Linux's PATH_MAX of 4096;
    // each step opens the child and closes the parent, so at most two descriptors are open at
    // once.
    for (int i = 0; i < 2100 && planted; ++i) {
        planted = mkdirat(at, "a", 0755) == 0;
        const int below = openat(at, "a", O_RDONLY | O_DIRECTORY);
        close(at);
        at = below;
        planted = planted && at >= 0;
    }
    // The payload at the bottom of the chain, reached through the last folder's descriptor.
    planted = planted && close(openat(at, "payload", O_WRONLY | O_CREAT, 0644)) == 0;
    close(at);
    close(top);
    return planted;
}

// Runs a visible check to its end.
bool runVisibleCheck(NativeUpdater& updater)
{
    // The wait only means the check ended if the status already shows the checking text when
    // checkForUpdates returns; it returns whether another text appeared within waitUntil's default
    // time.
    updater.checkForUpdates(false);
    return waitUntil([&] { return updater.statusText() != NativeUpdater::checkingText(); });
}

} // namespace

// Each test starts its own server, fixture and temporary folder, so no updater state carries from
// one test to the next.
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
        // A release is announced only when its build number is greater than 50000; equal or lower
        // leaves the current text and no available version.
        QTest::newRow("same build number") << 200 << entry(newer({{"version_code", 50000}})) << current << "";
        QTest::newRow("older build number")
            << 200 << entry(newer({{"version_code", 49999}})) << current << "";
        // A digest of 63 characters makes the entry unusable, while the rows below show that 64
        // characters are accepted at check time even when they are not lowercase hex.
        QTest::newRow("63-character digest")
            << 200 << entry(newer({{"update_sha256", QString(63, u'a')}})) << current << "";
        QTest::newRow("64 characters, not hexadecimal")
            << 200 << entry(newer({{"update_sha256", QString(64, u'z')}})) << "Update 5.0.1 verfügbar"
            << "5.0.1";
        QTest::newRow("digest in capitals")
            << 200 << entry(newer({{"update_sha256", QString(64, u'A')}})) << "Update 5.0.1 verfügbar"
            << "5.0.1";
        // Without "version" the row expects the announcement to name 5.0.0, the fixture's own
        // version string, while the build number 50001 still counts as newer.
        QJsonObject noVersion = newer();
        noVersion.remove(QStringLiteral("version"));
        QTest::newRow("no version") << 200 << entry(noVersion) << "Update 5.0.0 verfügbar"
                                    << "5.0.0";
        // The build number must be a JSON integer: the string "50001" and 50001.5 are both treated
        // as no newer release.
        QTest::newRow("build number as text")
            << 200 << entry(newer({{"version_code", "50001"}})) << current << "";
        QTest::newRow("fractional build number")
            << 200 << entry(newer({{"version_code", 50001.5}})) << current << "";
        // Only the linux entry counts; a higher build for macos announces nothing.
        QTest::newRow("only a macos entry")
            << 200
            << QByteArray(R"({"platforms":{"macos":{"version_code":60000,"update_sha256":")") +
                   digest64.toLatin1() + "\"}}}"
            << current << "";
        QTest::newRow("no platforms") << 200 << QByteArray(R"({"latest":"5.0.1"})") << current << "";
        QTest::newRow("entry not an object")
            << 200 << QByteArray(R"({"platforms":{"linux":"5.0.1"}})") << current << "";
        QTest::newRow("array at the top") << 200 << QByteArray("[1,2]") << current << "";
        // The HTTP status of the check is not what decides: a 500 or 4xx answer whose body is a
        // valid record still announces the release.
        QTest::newRow("500 with a JSON release") << 500 << entry(newer()) << "Update 5.0.1 verfügbar"
                                                 << "5.0.1";
        for (int status : {400, 407, 418})
            QTest::addRow("%d with a JSON release", status)
                << status << entry(newer()) << "Update 5.0.1 verfügbar"
                << "5.0.1";
        // A body that does not parse as JSON fails the check, whatever the status.
        QTest::newRow("500 with HTML") << 500 << QByteArray("<html>Fehler</html>") << checkFailed << "";
        QTest::newRow("empty body") << 200 << QByteArray() << checkFailed << "";
        // 1100 KiB of notes push the record past a mebibyte (1024 KiB), the size bound for the
        // check's answer, so it fails instead of announcing.
        QTest::newRow("release beyond a megabyte")
            << 200 << entry(newer({{"notes", QString(1100 * 1024, u'x')}})) << checkFailed << "";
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
        // Answers the next request to the record path with this status and body.
        server.script(QStringLiteral("GET"), releasesPath, {httpStatus, body});
        QSignalSpy statuses(updater.get(), &NativeUpdater::statusTextChanged);

        QVERIFY(runVisibleCheck(*updater));
        QCOMPARE(updater->statusText(), status);
        QCOMPARE(updater->availableVersion().value_or(QString()), available);
        // Counts only the changes made by this one visible check, since the spy is attached after
        // the updater was built.
        QCOMPARE(statuses.size(), 2); // "Prüfe auf Updates …", then the outcome
        QVERIFY(!updater->isBusy());
        QCOMPARE(f.terminations, 0);
        // A visible check never downloads, even when it finds a release.
        QCOMPARE(server.requestsTo(QStringLiteral("GET"), downloadPath).size(), 0);

        // A plain request: none of the session's headers.
        const auto requests = server.requestsTo(QStringLiteral("GET"), releasesPath);
        QCOMPARE(requests.size(), 1);
        // The check's request must carry none of these headers; requests.first() is safe because
        // the count was just checked to be one.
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

    // An answer without end is cut off at its bound instead of filling the memory.
    void endlessReleaseRecordFails()
    {
        ZorvikTestServer server;
        QVERIFY(server.start());
        // The server's record answer never ends; the check must stop at its size bound and report
        // failure.
        server.releases().setEndlessRecord();
        UpdaterFixture f(server);
        auto updater = f.makeUpdater();
        QVERIFY(runVisibleCheck(*updater));
        QCOMPARE(updater->statusText(), checkFailed);
    }

    // A silent check stays quiet about failures and a record without this build's entry, and a
    // check that finds nothing newer clears what an earlier one found.
    void silentCheckKeepsStatusOnFailure()
    {
        ZorvikTestServer server;
        QVERIFY(server.start());
        UpdaterFixture f(server);
        auto updater = f.makeUpdater();
        // A visible check first finds 5.0.1, so the later silent checks have a found release and a
        // status they must leave alone.
        server.script(QStringLiteral("GET"), releasesPath, {200, linuxEntry(newer())});
        QVERIFY(runVisibleCheck(*updater));
        const QString found = QStringLiteral("Update 5.0.1 verfügbar");
        QCOMPARE(updater->statusText(), found);

        QSignalSpy statuses(updater.get(), &NativeUpdater::statusTextChanged);
        // Counts the record requests so far, so each round waits for exactly the request it
        // caused.
        int asked = 1;
        // An HTML body and a record without a linux entry, both with status 500: neither may
        // change the status nor the found version.
        for (const QByteArray& body : {QByteArray("<html>"), QByteArray(R"({"platforms":{}})")}) {
            server.script(QStringLiteral("GET"), releasesPath, {500, body});
            updater->checkForUpdates(true);
            ++asked;
            QVERIFY(waitUntil(
                [&] { return server.requestsTo(QStringLiteral("GET"), releasesPath).size() == asked; }));
            // Leaves the updater time to act on the answer that has already reached the server
            // before checking that nothing changed.
            QTest::qWait(150);
            QCOMPARE(statuses.size(), 0);
            QCOMPARE(updater->availableVersion(), std::optional<QString>(QStringLiteral("5.0.1")));
        }

        // A record without a newer build: this silent check does change the status, once, back to
        // the current text and clears the found version.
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
        // A digest mismatch has its own status text, distinct from the general download failure.
        QTest::newRow("digest mismatch") << "wrong digest"
                                         << "SHA-256 Prüfung fehlgeschlagen";
        // Any download answer other than 200 with the archive fails as a download, unlike the
        // check, where the status does not decide.
        QTest::newRow("206") << "206" << download;
        QTest::newRow("304") << "304" << download;
        QTest::newRow("404") << "404" << download;
        QTest::newRow("400") << "400" << download;
        QTest::newRow("407") << "407" << download;
        QTest::newRow("418") << "418" << download;
        QTest::newRow("larger than the download bound") << "oversize" << download;
        QTest::newRow("endless download") << "endless" << download;
        // A transfer that breaks off mid-body ends with the general failure text, not the download
        // text.
        QTest::newRow("cut off") << "cut off"
                                 << "Update fehlgeschlagen";
        // The temporary folder path names a regular file, so no work folder can be made there.
        QTest::newRow("temporary folder is a file") << "temp is file"
                                                    << "Update fehlgeschlagen";
        QTest::newRow("not a zip") << "not zip" << unpack;
        QTest::newRow("empty archive") << "empty" << unpack;
        QTest::newRow("no Zorvik.app") << "other top" << unpack;
        QTest::newRow("parent step") << "dotdot" << unpack;
        QTest::newRow("parent step inside the bundle") << "inner dotdot" << unpack;
        QTest::newRow("absolute path") << "absolute" << unpack;
        QTest::newRow("symbolic link") << "symlink" << unpack;
        QTest::newRow("FIFO entry") << "fifo" << unpack;
        QTest::newRow("device entry") << "device" << unpack;
        QTest::newRow("decompression bomb") << "bomb" << unpack;
        QTest::newRow("more than the unpacked bytes bound") << "over bytes" << unpack;
        QTest::newRow("more entries than the bound") << "over entries" << unpack;
        QTest::newRow("not enough free space") << "no space" << unpack;
        // The program file is signed and packed with mode 0644, so the signature matches and the
        // unpacking check for an executable program is what refuses it.
        QTest::newRow("program not executable") << "program 644" << unpack;
        QTest::newRow("mode changed after signing") << "mode changed" << signature;
        QTest::newRow("older release signed, newer announced") << "older signed" << signature;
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
        // The signature file for the fixture's files and key; variants that add or change entries
        // keep it, so their archives no longer match what was signed.
        const QByteArray signature = signatureFile(f.files, f.key);
        QByteArray archive = f.releaseArchive();
        QList<ZipEntry> entries = bundleEntries(f.files, signature);
        // Appends one unsigned entry to the genuine entries and rebuilds the archive with the
        // unchanged signature.
        const auto withEntry = [&](ZipEntry entry) {
            entries.append(entry);
            return zipArchive(entries);
        };
        // A target inside the temporary folder for the escape variants; the test ends by checking
        // that neither this nor "escaped" in the fixture's folder exists.
        const QString outside = f.temporaryFolder() + QStringLiteral("/escaped");
        if (variant == QLatin1String("not zip"))
            archive = "PK\x03\x04 kein Archiv";
        else if (variant == QLatin1String("empty"))
            archive = QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0'); // the end record alone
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
        else if (variant == QLatin1String("fifo"))
            archive = withUnixType(withEntry({"Zorvik.app/lib/pipe", {}}), "Zorvik.app/lib/pipe", 0010000);
        else if (variant == QLatin1String("device"))
            archive = withUnixType(withEntry({"Zorvik.app/lib/tty", {}}), "Zorvik.app/lib/tty", 0020000);
        else if (variant == QLatin1String("bomb"))
            archive = withEntry({"Zorvik.app/lib/zeros.bin", QByteArray(32 * 1024 * 1024, '\0')});
        else if (variant == QLatin1String("over bytes"))
            settings.unpackLimits.maxBytes = 16;
        else if (variant == QLatin1String("over entries"))
            settings.unpackLimits.maxEntries = 3;
        else if (variant == QLatin1String("no space"))
            settings.unpackLimits.keepFreeBytes = std::numeric_limits<qint64>::max() / 2;
        else if (variant == QLatin1String("program 644"))
            archive = zipArchive(
                bundleEntries(f.files, signatureFile(f.files, f.key, 50001, "644"), "Zorvik.app", 0644));
        else if (variant == QLatin1String("mode changed")) {
            // Only the mode of one entry changes after signing; the signature covers modes, so
            // this must fail as a bad signature.
            for (ZipEntry& entry : entries) {
                if (entry.path == "Zorvik.app/lib/resources.txt")
                    entry.mode = 0755;
            }
            archive = zipArchive(entries);
        } else if (variant == QLatin1String("older signed"))
            archive = zipArchive(bundleEntries(f.files, signatureFile(f.files, f.key, 50000)));
        else if (variant == QLatin1String("other key"))
            archive = zipArchive(bundleEntries(f.files, signatureFile(f.files, ReleaseKey())));
        else if (variant == QLatin1String("unsigned"))
            archive = zipArchive(bundleEntries(f.files, QByteArray()));
        else if (variant == QLatin1String("extra file"))
            archive = withEntry({"Zorvik.app/lib/extra.so", "x"});
        else if (variant == QLatin1String("changed file") || variant == QLatin1String("missing file")) {
            // A changed or a missing file with the original signature file, so the signed list and
            // the bundle disagree.
            BundleFiles changed = f.files;
            if (variant == QLatin1String("changed file"))
                changed["lib/resources.txt"] = "Zorvix\n";
            else
                changed.remove("lib/resources.txt");
            archive = zipArchive(bundleEntries(changed, signature));
        } else if (variant == QLatin1String("no key"))
            settings.publicKey.clear();
        else if (variant == QLatin1String("temp is file")) {
            // A regular file held open for the rest of the test, standing where the temporary
            // folder is expected.
            QFile blocker(f.dir.filePath(QStringLiteral("blocker")));
            QVERIFY(blocker.open(QIODevice::WriteOnly));
            settings.temporaryFolder = blocker.fileName();
        }

        server.releases().publish(QStringLiteral("linux"), QStringLiteral("5.0.1"), 50001, archive);
        // The entry as published, with its real digest; only the digest or the download address is
        // then altered and put back with setEntry.
        QJsonObject entry =
            server.releases().record()[QStringLiteral("platforms")][QStringLiteral("linux")].toObject();
        if (variant == QLatin1String("capital digest"))
            entry.insert(QStringLiteral("update_sha256"),
                         entry.value(QStringLiteral("update_sha256")).toString().toUpper());
        else if (variant == QLatin1String("wrong digest"))
            entry.insert(QStringLiteral("update_sha256"), digest64);
        else if (variant == QLatin1String("own url")) {
            // A download address on the same server but another path; the answer scripted there is
            // what this variant's download gets.
            entry.insert(QStringLiteral("update_url"),
                         server.apiBase() + QStringLiteral("/releases/zorvik-5.0.1.zip"));
            server.script(QStringLiteral("GET"), QStringLiteral("/releases/zorvik-5.0.1.zip"),
                          {200, archive, "application/zip"});
        }
        server.releases().setEntry(QStringLiteral("linux"), entry);
        // The default download answer, changed below for the variants that need an odd status or a
        // broken transfer.
        ScriptedAnswer odd{200, archive, "application/zip"};
        if (variant == QLatin1String("206") || variant == QLatin1String("304") ||
            variant == QLatin1String("404")) {
            odd.status = variant.toInt();
            // A 304 answer carries no body.
            if (odd.status == 304)
                odd.body.clear();
            server.script(QStringLiteral("GET"), downloadPath, odd);
        } else if (variant == QLatin1String("400") || variant == QLatin1String("407") ||
                   variant == QLatin1String("418")) {
            server.releases().setDownloadAnswer(QStringLiteral("linux"), variant.toInt(), archive);
        } else if (variant == QLatin1String("cut off")) {
            odd.cutOff = true;
            server.script(QStringLiteral("GET"), downloadPath, odd);
        } else if (variant == QLatin1String("oversize")) {
            // One byte below the archive's size, so the download bound is hit by a single byte.
            settings.maxDownloadBytes = archive.size() - 1;
        } else if (variant == QLatin1String("endless")) {
            server.releases().setEndlessDownload(QStringLiteral("linux"));
            // The endless download needs a bound that ends it; 4 MiB are enough to show it is cut
            // off.
            settings.maxDownloadBytes = 4 * 1024 * 1024;
        }

        NativeUpdater updater(settings);
        QVERIFY(runVisibleCheck(updater));
        // Every variant passes the check, so each failure below comes from the download or
        // installation, not from the record.
        QCOMPARE(updater.availableVersion(), std::optional<QString>(QStringLiteral("5.0.1")));
        // Attached after the check, so both spies count only the installation: one status for
        // "Lade Update" and one for the outcome, and busy turning on and off.
        QSignalSpy statuses(&updater, &NativeUpdater::statusTextChanged);
        QSignalSpy busy(&updater, &NativeUpdater::isBusyChanged);

        QCoro::waitFor(updater.downloadAndApplyUpdate());

        QCOMPARE(statuses.size(), 2);
        QVERIFY(!updater.isBusy());
        QCOMPARE(busy.size(), 2);
        // The fixture's program is not in a bundle, so even a ready installation ends nothing.
        QCOMPARE(f.terminations, 0);
        QVERIFY(!QFileInfo::exists(outside));
        QVERIFY(!QFileInfo::exists(f.dir.filePath(QStringLiteral("escaped"))));
        // The release stays pending, so the user can try again.
        QCOMPARE(updater.availableVersion(), std::optional<QString>(QStringLiteral("5.0.1")));
        // Failed variants compare their exact status text and require that the work folder is
        // gone.
        if (!status.startsWith(QStringLiteral("Bereit in "))) {
            QCOMPARE(updater.statusText(), status);
            // A failed installation leaves no work folder behind.
            QCOMPARE(f.workFolders(), QStringList());
            return;
        }
        QCOMPARE(f.workFolders().size(), 1);
        // The ready text names the unpacked bundle inside a work folder called zorvik_upd_ plus 36
        // uppercase hex digits and dashes.
        const QRegularExpression ready(
            QStringLiteral("^Bereit in (.*/zorvik_upd_[0-9A-F-]{36})/Zorvik\\.app$"));
        const QRegularExpressionMatch match = ready.match(updater.statusText());
        QVERIFY2(match.hasMatch(), qPrintable(updater.statusText()));
        // The work folder lies directly in the configured temporary folder.
        QCOMPARE(QFileInfo(match.captured(1)).absolutePath(),
                 QFileInfo(f.temporaryFolder()).absoluteFilePath());
        // Only the owner may enter the work folder: group and other bits must all be clear.
        const QFileDevice::Permissions workFolder = QFileInfo(match.captured(1)).permissions();
        QVERIFY(
            workFolder.testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        QVERIFY(!(workFolder & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther)));
        // The unpacked program is executable and holds exactly the signed content.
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
        // 400 ms keep the first download open while the other calls arrive.
        slow.delayMs = 400;
        server.script(QStringLiteral("GET"), downloadPath, slow);

        // Not awaited yet: the status must already read "Lade Update" when the call returns.
        auto first = updater->downloadAndApplyUpdate();
        QVERIFY(updater->isBusy());
        QCOMPARE(updater->statusText(), QStringLiteral("Lade Update 5.0.1 \u2026"));
        // A second installation while one runs ends at once without a second download.
        QCoro::waitFor(updater->downloadAndApplyUpdate());
        // Visible and silent checks are ignored while busy: the status stays and the record is
        // requested only once, by the initial check.
        updater->checkForUpdates(false);
        updater->checkForUpdates(true);
        QCOMPARE(updater->statusText(), QStringLiteral("Lade Update 5.0.1 \u2026"));
        QCoro::waitFor(std::move(first));
        QVERIFY(updater->statusText().startsWith(QStringLiteral("Bereit in ")));
        QCOMPARE(server.requestsTo(QStringLiteral("GET"), downloadPath).size(), 1);
        QCOMPARE(server.requestsTo(QStringLiteral("GET"), releasesPath).size(), 1);
    }

    // A silent check installs only where the installation can end in the new version running: in a
    // writable bundle, with a release key, and not a release whose installation failed before.
    void silentCheckDownloadsOnlyWhenItCanInstall_data()
    {
        QTest::addColumn<QString>("where");
        QTest::newRow("outside a bundle") << "outside";
        QTest::newRow("built without a release key") << "no key";
        QTest::newRow("bundle folder not writable") << "read-only bundle";
        QTest::newRow("folder holding the bundle not writable") << "read-only parent";
        QTest::newRow("installation of this release failed before") << "tried";
    }

    void silentCheckDownloadsOnlyWhenItCanInstall()
    {
        QFETCH(QString, where);
        ZorvikTestServer server;
        QVERIFY(server.start());
        UpdaterFixture f(server);
        f.publishRelease();
        UpdaterSettings settings = f.settings();
        const QString bundle = f.makeBundle();
        // Every case but "outside" runs the program from inside a writable bundle, where a silent
        // check could otherwise install.
        if (where != QLatin1String("outside"))
            settings.programPath = bundle + QStringLiteral("/zorvik");
        if (where == QLatin1String("no key"))
            settings.publicKey.clear();
        // Marks build 50001 as started in the state file the updater reads.
        if (where == QLatin1String("tried"))
            UpdateAttempts(settings.stateFile).rememberStarted(50001);
        // Held until the test ends, so the folder is writable again before cleanup.
        std::optional<ReadOnlyFolder> readOnly;
        if (where == QLatin1String("read-only bundle"))
            readOnly.emplace(bundle);
        else if (where == QLatin1String("read-only parent"))
            readOnly.emplace(QFileInfo(bundle).absolutePath());
        if (readOnly && !readOnly->holds())
            QSKIP("cannot make a folder read-only here");

        NativeUpdater updater(settings);
        updater.checkForUpdates(true);
        // Once the release is found, 200 ms more leave time for a download that must not start.
        QVERIFY(waitUntil([&] { return updater.availableVersion().has_value(); }));
        QTest::qWait(200);
        QCOMPARE(updater.statusText(), QStringLiteral("Update 5.0.1 verfügbar"));
        QVERIFY(!updater.isBusy());
        QCOMPARE(server.requestsTo(QStringLiteral("GET"), downloadPath).size(), 0);
        // The temporary folder is never even created.
        QVERIFY(!QFileInfo::exists(f.temporaryFolder()));
        QCOMPARE(f.terminations, 0);
    }

    // "Jetzt installieren" into a bundle the swap cannot replace fails at once, without a download.
    void installIntoReadOnlyBundleFailsWithoutDownload()
    {
        ZorvikTestServer server;
        QVERIFY(server.start());
        UpdaterFixture f(server);
        f.publishRelease();
        UpdaterSettings settings = f.settings();
        const QString bundle = f.makeBundle();
        settings.programPath = bundle + QStringLiteral("/zorvik");
        // The folder holding the bundle is read-only, so the swap could not replace the bundle
        // there.
        ReadOnlyFolder readOnly(QFileInfo(bundle).absolutePath());
        if (!readOnly.holds())
            QSKIP("cannot make a folder read-only here");
        NativeUpdater updater(settings);
        QVERIFY(runVisibleCheck(updater));

        QCoro::waitFor(updater.downloadAndApplyUpdate());
        QCOMPARE(updater.statusText(), QStringLiteral("Update fehlgeschlagen"));
        QVERIFY(!updater.isBusy());
        QCOMPARE(server.requestsTo(QStringLiteral("GET"), downloadPath).size(), 0);
        QCOMPARE(f.workFolders(), QStringList());
        QCOMPARE(f.terminations, 0);
    }

    // A release whose installation failed is not installed silently again, in this run or the next;
    // the user may still try it.
    void failedReleaseIsNotRetriedSilently()
    {
        ZorvikTestServer server;
        QVERIFY(server.start());
        UpdaterFixture f(server);
        f.publishRelease();
        // The archive is replaced after publishing, so its bytes no longer match the digest in the
        // record and the download fails its SHA-256 check.
        server.releases().setArchive(QStringLiteral("linux"), "kein Archiv");
        UpdaterSettings settings = f.settings();
        settings.programPath = f.makeBundle() + QStringLiteral("/zorvik");
        const auto downloads = [&] { return server.requestsTo(QStringLiteral("GET"), downloadPath).size(); };

        auto updater = std::make_unique<NativeUpdater>(settings);
        // In a writable bundle a silent check downloads, once.
        updater->checkForUpdates(true);
        QVERIFY(waitUntil(
            [&] { return updater->statusText() == QStringLiteral("SHA-256 Prüfung fehlgeschlagen"); }));
        QCOMPARE(downloads(), 1);

        // The second silent check reaches the server but must not download the release that
        // failed.
        updater->checkForUpdates(true);
        QVERIFY(
            waitUntil([&] { return server.requestsTo(QStringLiteral("GET"), releasesPath).size() == 2; }));
        QTest::qWait(200);
        QCOMPARE(downloads(), 1);

        // A new updater on the same state file, as the next start of the program would be: the
        // failure is still remembered.
        updater = std::make_unique<NativeUpdater>(settings); // the next run
        updater->checkForUpdates(true);
        QVERIFY(waitUntil([&] { return updater->statusText() == QStringLiteral("Update 5.0.1 verfügbar"); }));
        QTest::qWait(200);
        QCOMPARE(downloads(), 1);

        // A manual installation still downloads the release that silent checks skip.
        QCoro::waitFor(updater->downloadAndApplyUpdate());
        QCOMPARE(downloads(), 2);
        QCOMPARE(updater->statusText(), QStringLiteral("SHA-256 Prüfung fehlgeschlagen"));
        QCOMPARE(f.terminations, 0);
    }

    // Outside a bundle the last ready bundle is kept; those of earlier tries and runs go, with names Qt
    // cannot spell, folders of mode 000 and paths beyond PATH_MAX in them.
    void onlyTheLastReadyBundleIsKept()
    {
        ZorvikTestServer server;
        QVERIFY(server.start());
        UpdaterFixture f(server);
        f.publishRelease();
        // A leftover work folder from an earlier run, named like the ones the updater makes.
        const QString earlier =
            f.temporaryFolder() + QStringLiteral("/zorvik_upd_0AB1C2D3-0000-0000-0000-000000000000");
        QVERIFY(QDir().mkpath(earlier + QStringLiteral("/Zorvik.app")));
        QVERIFY(plantAwkwardFolders(earlier + QStringLiteral("/Zorvik.app")));
        // Its name does not match zorvik_upd_*, so it must survive the cleanup.
        const QString unrelated = f.temporaryFolder() + QStringLiteral("/zorvik-other");
        QVERIFY(QDir().mkpath(unrelated));
        auto updater = f.makeUpdater();
        QVERIFY(runVisibleCheck(*updater));

        QStringList ready;
        for (int round = 0; round < 2; ++round) {
            QCoro::waitFor(updater->downloadAndApplyUpdate());
            QVERIFY2(updater->statusText().startsWith(QStringLiteral("Bereit in ")),
                     qPrintable(updater->statusText()));
            // Drops "Bereit in ", 10 characters, leaving the bundle path.
            ready.append(updater->statusText().mid(10));
        }
        // After two ready rounds one work folder remains: the second round removed the first, and
        // the planted earlier one is gone too.
        QCOMPARE(f.workFolders().size(), 1);
        QVERIFY(QFileInfo::exists(ready.last()));
        QVERIFY(!QFileInfo::exists(ready.first()));
        QVERIFY(!QFileInfo::exists(earlier));
        QVERIFY(QFileInfo::exists(unrelated));
    }

    // A write that fails while unpacking (here the file size limit, as a full disk would) is a
    // failed write, not a bad signature.
    void failedWriteWhileUnpacking()
    {
        ZorvikTestServer server;
        QVERIFY(server.start());
        UpdaterFixture f(server);
        // One MiB of zeros, more than the file size limit set below allows.
        f.files["lib/data.bin"] = QByteArray(1024 * 1024, '\0');
        f.publishRelease();
        UpdaterSettings settings = f.settings();
        // Lifts the ratio bound so the highly compressible file is not refused before writing.
        settings.unpackLimits.maxRatio = 1000000;
        // The disk fills up after the free space was checked.
        settings.unpackLimits.keepFreeBytes = -(qint64(1) << 40);
        NativeUpdater updater(settings);
        QVERIFY(runVisibleCheck(updater));

        rlimit before = {};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &before), 0);
        // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the
        // test process.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = before;
        // 256 KiB, a quarter of the 1 MiB file.
        limited.rlim_cur = 256 * 1024;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
        QCoro::waitFor(updater.downloadAndApplyUpdate());
        // Restored at once, before any later write of the test could be cut short.
        setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, oldHandler);

        // The general failure text: a failed write must not be reported as a bad signature.
        QCOMPARE(updater.statusText(), QStringLiteral("Update fehlgeschlagen"));
        QCOMPARE(f.workFolders(), QStringList());
    }

    // An updater that goes while its request is under way ends the task waiting for it.
    void destroyedWhileDownloading()
    {
        ZorvikTestServer server;
        QVERIFY(server.start());
        UpdaterFixture f(server);
        f.publishRelease();
        auto updater = f.makeUpdater();
        QVERIFY(runVisibleCheck(*updater));
        ScriptedAnswer slow{200, f.releaseArchive(), "application/zip"};
        // Two seconds of delay keep the request under way while the updater is destroyed.
        slow.delayMs = 2000;
        server.script(QStringLiteral("GET"), downloadPath, slow);

        QCoro::Task<> installation = updater->downloadAndApplyUpdate();
        QVERIFY(
            waitUntil([&] { return server.requestsTo(QStringLiteral("GET"), downloadPath).size() == 1; }));
        // The task is still waiting for the download when the updater goes.
        QVERIFY(!installation.isReady());
        updater.reset();
        // Ready right after the reset, with no event loop in between.
        QVERIFY(installation.isReady());
    }

    // Failed installations leave no work folder, whatever names and modes their archives asked for.
    void failedAttemptsLeaveNoWorkFolder_data()
    {
        QTest::addColumn<QList<HandEntry>>("extra");
        QTest::newRow("folder named with invalid UTF-8") << QList<HandEntry>{
            HandEntry::folder("Zorvik.app/\xff\xfe/"), {"Zorvik.app/\xff\xfe/payload", "x"}};
        QTest::newRow("folder of mode 000") << QList<HandEntry>{HandEntry::folder("Zorvik.app/closed/", 0),
                                                                {"Zorvik.app/closed/payload", "x"}};
        QTest::newRow("path beyond PATH_MAX")
            << QList<HandEntry>{{"Zorvik.app/" + QByteArray("a/").repeated(2100) + "payload", "x"}};
    }

    void failedAttemptsLeaveNoWorkFolder()
    {
        QFETCH(QList<HandEntry>, extra);
        ZorvikTestServer server;
        QVERIFY(server.start());
        UpdaterFixture f(server);
        const QList<SignedEntry> files{{"zorvik", f.files.value("zorvik"), 0, true}};
        // Signed with another key: the installation fails, after unpacking where that came first.
        QList<HandEntry> entries = signedBundle(files, signedList(files, ReleaseKey(), 50001));
        entries += extra;
        const QString archivePath = f.dir.filePath(QStringLiteral("release.zip"));
        QVERIFY(writeHandZip(archivePath, HandZip{entries}));
        QFile archive(archivePath);
        QVERIFY(archive.open(QIODevice::ReadOnly));
        server.releases().publish(QStringLiteral("linux"), QStringLiteral("5.0.1"), 50001, archive.readAll());
        auto updater = f.makeUpdater();
        QVERIFY(runVisibleCheck(*updater));

        QCoro::waitFor(updater->downloadAndApplyUpdate());
        QVERIFY2(updater->statusText() == QStringLiteral("Signatur ungültig") ||
                     updater->statusText() == QStringLiteral("Entpacken fehlgeschlagen"),
                 qPrintable(updater->statusText()));
        // Hidden and system entries count too: the temporary folder must be entirely empty.
        QCOMPARE(QDir(f.temporaryFolder())
                     .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 QStringList());
    }

    // An updater that goes while a large file is being unpacked stops the worker at once, so that
    // quitting the program never waits for it, and its work folder goes too.
    void destroyedWhileUnpacking()
    {
        ZorvikTestServer server;
        QVERIFY(server.start());
        UpdaterFixture f(server);
        // A nearly 2 GiB file of zeros, long enough that destruction happens while it is being
        // written.
        const QList<SignedEntry> files{
            {"zorvik", f.files.value("zorvik"), 0, true},
            {"lib/large.bin", {}, qint64(2047) * 1024 * 1024, false, QByteArray(64, 'a')}};
        const QString archivePath = f.dir.filePath(QStringLiteral("release.zip"));
        QVERIFY(writeHandZip(archivePath, HandZip{signedBundle(files, signedList(files, f.key, 50001))}));
        QFile archive(archivePath);
        QVERIFY(archive.open(QIODevice::ReadOnly));
        server.releases().publish(QStringLiteral("linux"), QStringLiteral("5.0.1"), 50001, archive.readAll());
        UpdaterSettings settings = f.settings();
        // Lifts the ratio bound so the huge file of zeros is unpacked at all.
        settings.unpackLimits.maxRatio = 1000000;
        auto updater = std::make_unique<NativeUpdater>(settings);
        QVERIFY(runVisibleCheck(*updater));

        QCoro::Task<> installation = updater->downloadAndApplyUpdate();
        // True once the large file has begun to grow in the work folder, that is, while the worker
        // is inside it.
        const auto large = [&] {
            const QStringList folders = f.workFolders();
            return !folders.isEmpty() && QFileInfo(f.temporaryFolder() + u'/' + folders.first() +
                                                   QStringLiteral("/Zorvik.app/lib/large.bin"))
                                                 .size() > 0;
        };
        QVERIFY(waitUntil(large, 10000));
        updater.reset();
        // The worker must end within two seconds of the destruction, and the work folder must be
        // gone after it.
        QVERIFY(QThreadPool::globalInstance()->waitForDone(2000));
        QCOMPARE(f.workFolders(), QStringList());
    }

    void nothingPendingDoesNothing_data()
    {
        QTest::addColumn<QString>("updateUrl"); // "" = no check ran before
        QTest::newRow("no check yet") << "";
        // A malformed address and a local file address: neither may start a download or change the
        // status.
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
        // The temporary folder is never created when nothing is pending.
        QVERIFY(!QFileInfo::exists(f.temporaryFolder()));
    }
};

// Runs the tests under a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(tst_Updater)
#include "tst_updater.moc"
