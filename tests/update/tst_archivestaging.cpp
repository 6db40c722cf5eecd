// The staging of a downloaded release archive against hand-made hostile archives: nothing but the
// signed files is ever written, whatever the local headers claim, and neither a decompressor's
// dictionary nor a flooded central directory takes memory.
#include "HandMadeZip.h"
#include "update/UpdateStaging.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QtConcurrent>

#include <atomic>
#include <clocale>
#include <thread>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace zorvik::test;

Q_DECLARE_METATYPE(HandEntry)

namespace {

using Outcome = UpdateStaging::Outcome;

const QList<SignedEntry> releaseFiles{{"zorvik", "#!/bin/sh\nexit 0\n", 0, true},
                                      {"lib/resources.txt", "Zorvik\n"},
                                      {"share/icons/zorvik.svg", QByteArray(5000, 'x')}};

// The bundle paths and what they must be: a listed file's size, or -1 for a folder its paths imply.
QMap<QByteArray, qint64> expectedBundle(const QList<SignedEntry>& files)
{
    QMap<QByteArray, qint64> expected{{"SIGNATURE", -2}};
    for (const SignedEntry& f : files) {
        expected.insert(f.path, HandEntry{f.path, f.data, f.zeros}.size());
        for (qsizetype slash = f.path.indexOf('/'); slash >= 0; slash = f.path.indexOf('/', slash + 1))
            expected.insert(f.path.first(slash), -1);
    }
    return expected;
}

// What the bundle folder holds that the list does not name or imply, or that is larger than signed:
// read by byte names, so names Qt cannot spell and folders of mode 000 count too (also for root).
QList<QByteArray> unsignedContent(const QString& bundle, const QMap<QByteArray, qint64>& expected)
{
    QList<QByteArray> found;
    QList<QByteArray> folders{QByteArray()};
    const QByteArray base = QFile::encodeName(bundle);
    while (!folders.isEmpty()) {
        const QByteArray folder = folders.takeLast();
        DIR* dir = opendir((folder.isEmpty() ? base : base + '/' + folder).constData());
        if (!dir)
            continue;
        while (const dirent* entry = readdir(dir)) {
            const QByteArray name(entry->d_name);
            if (name == "." || name == "..")
                continue;
            const QByteArray path = folder.isEmpty() ? name : folder + '/' + name;
            struct stat info = {};
            lstat((base + '/' + path).constData(), &info);
            const qint64 size = expected.value(path, -3);
            if (size == -3 || (size == -1) != S_ISDIR(info.st_mode) || (size >= 0 && info.st_size > size))
                found.append(path);
            else if (size == -1)
                folders.append(path);
        }
        closedir(dir);
    }
    return found;
}

// A counter of this process's writes so far: "wchar" the bytes written with write() and its kind,
// "syscw" the calls.
qint64 writeCounter(const QByteArray& name)
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray prefix = name + ": ";
    for (const QByteArray& line : io.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).toLongLong();
    }
    return 0;
}

qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    return statm.readAll().split(' ').value(1).toLongLong() * sysconf(_SC_PAGESIZE);
}

// A work folder with a release archive, staged on a worker as the updater does.
struct Staging
{
    QTemporaryDir dir;
    ReleaseKey key;
    QString workFolder;
    std::atomic<bool> cancel{false};

    Staging() { workFolder = UpdateStaging::createWorkFolder(dir.path()).value_or(QString()); }
    ~Staging() { cancel = true; }

    QByteArray signature(const QList<SignedEntry>& files = releaseFiles) const
    {
        return signedList(files, key, 50001);
    }
    bool write(const HandZip& zip) const { return writeHandZip(UpdateStaging::archivePath(workFolder), zip); }
    QString bundle() const { return UpdateStaging::newBundle(workFolder); }

    // The outcome, or none when it did not end within the time.
    std::optional<Outcome> run(int withinMs = 60000, UnpackLimits limits = {})
    {
        QFuture<Outcome> staging = QtConcurrent::run([this, limits] {
            return UpdateStaging::run(workFolder, key.publicBase64(), 50001, limits, cancel);
        });
        QElapsedTimer timer;
        timer.start();
        while (!staging.isFinished() && timer.elapsed() < withinMs)
            QThread::msleep(10);
        if (!staging.isFinished())
            return std::nullopt;
        return staging.result();
    }
};

// The process's locale for its lifetime, as a program started with LANG=C or unset would have it.
class ProcessLocale
{
public:
    explicit ProcessLocale(const char* name) : m_previous(std::setlocale(LC_ALL, nullptr))
    {
        m_set = std::setlocale(LC_ALL, name) != nullptr;
    }
    ~ProcessLocale() { std::setlocale(LC_ALL, m_previous.constData()); }
    ProcessLocale(const ProcessLocale&) = delete;
    ProcessLocale& operator=(const ProcessLocale&) = delete;

    bool isSet() const { return m_set; }

private:
    QByteArray m_previous;
    bool m_set = false;
};

// "a/" steps, enough for a path beyond PATH_MAX.
QByteArray deepPath(int steps)
{
    return QByteArray("a/").repeated(steps);
}

} // namespace

class tst_ArchiveStaging : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // First, while the process is small: the peak of its resident memory is measured.
    void refusedWithoutLargeAllocations_data()
    {
        QTest::addColumn<QString>("variant");
        QTest::newRow("LZMA entry announcing a 3.9 GiB dictionary") << "lzma";
        QTest::newRow("a million central records counted as four") << "flood";
    }

    void refusedWithoutLargeAllocations()
    {
        QFETCH(QString, variant);
        Staging s;
        QList<SignedEntry> files = releaseFiles;
        HandZip zip;
        if (variant == QLatin1String("lzma")) {
            // Stored zeros (a hole) keep the archive within the ratio bound, as a real release would.
            files.append({"lib/data.bin", {}, qint64(160) * 1024 * 1024});
            files.append({"lib/padding.bin", {}, qint64(4) * 1024 * 1024});
            zip.entries = signedBundle(files, s.signature(files));
            for (HandEntry& e : zip.entries) {
                if (e.name == "Zorvik.app/lib/data.bin") {
                    e.method = 14;
                    e.lzmaDictionary = 0xf9000000;
                } else if (e.name == "Zorvik.app/lib/padding.bin") {
                    e.method = 0;
                }
            }
        } else {
            zip.entries = signedBundle(files, s.signature(files));
            zip.floodRecords = 1000000;
        }
        QVERIFY(s.write(zip));

        std::atomic<bool> measuring{true};
        std::atomic<qint64> peak{0};
        const qint64 before = residentBytes();
        std::thread sampler([&] {
            while (measuring) {
                peak = qMax(peak.load(), residentBytes());
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
        const std::optional<Outcome> outcome = s.run();
        measuring = false;
        sampler.join();
        QVERIFY2(peak - before < 48 * 1024 * 1024,
                 qPrintable(QString::number((peak - before) >> 20) + " MiB"));
        QCOMPARE(outcome, std::optional(Outcome::unpackFailed));
    }

    // Only what the signed list names is ever written: unsigned entries beside genuinely signed files
    // end the staging before a byte of them, or of anything, reaches the disk.
    void nothingUnsignedIsWritten_data()
    {
        QTest::addColumn<QList<HandEntry>>("extra"); // added before "SIGNATURE"

        const auto bomb = [](bool centralTooLong) {
            QList<HandEntry> folders;
            for (int i = 0; i < 3; ++i) {
                const QByteArray name = "Zorvik.app/b" + QByteArray::number(i) + '/';
                HandEntry e = HandEntry::folder(centralTooLong ? name + deepPath(2100) : name);
                e.localName = name + deepPath(2100);
                folders.append(e);
            }
            return folders;
        };
        QTest::newRow("folder bomb in the local names") << bomb(false);
        QTest::newRow("folder bomb in both names") << bomb(true);
        QTest::newRow("unsigned file in a mode-000 folder") << QList<HandEntry>{
            HandEntry::folder("Zorvik.app/lib/secret/", 0), {"Zorvik.app/lib/secret/payload.so", "unsigned"}};
        QTest::newRow("unsigned file 1,500 folders deep")
            << QList<HandEntry>{{"Zorvik.app/" + deepPath(1500) + "payload.so", "unsigned"}};
        QTest::newRow("unsigned file under a folder named with invalid UTF-8")
            << QList<HandEntry>{HandEntry::folder("Zorvik.app/\xff\xfe/"),
                                {"Zorvik.app/\xff\xfe/payload.so", QByteArray(1024 * 1024, 'u')}};
        QTest::newRow("extra empty folders") << QList<HandEntry>{HandEntry::folder("Zorvik.app/lib/plugins/"),
                                                                 HandEntry::folder("Zorvik.app/x/")};
        QTest::newRow("200 MB unsigned entry")
            << QList<HandEntry>{{"Zorvik.app/lib/big.bin", {}, qint64(200) * 1024 * 1024}};
        HandEntry twice{"Zorvik.app/lib/resources.txt", "Zorvik\n", 0, 8};
        QTest::newRow("signed file twice") << QList<HandEntry>{twice};
    }

    void nothingUnsignedIsWritten()
    {
        QFETCH(QList<HandEntry>, extra);
        Staging s;
        HandZip zip{signedBundle(releaseFiles, s.signature())};
        const HandEntry signature = zip.entries.takeLast();
        zip.entries += extra;
        zip.entries.append(signature);
        QVERIFY(s.write(zip));

        const qint64 writtenBefore = writeCounter("wchar");
        const std::optional<Outcome> outcome = s.run();
        QVERIFY(outcome.has_value());
        QVERIFY(*outcome == Outcome::unpackFailed || *outcome == Outcome::signatureInvalid);
        QCOMPARE(unsignedContent(s.bundle(), expectedBundle(releaseFiles)), QList<QByteArray>());
        QVERIFY(writeCounter("wchar") - writtenBefore < 1024 * 1024);
    }

    // A local header claiming more than the central record (a ZIP64 field of 8 TiB, or plain size
    // fields) for a signed file: no file grows beyond its signed size, and the staging ends at once.
    void localSizeHole_data()
    {
        QTest::addColumn<bool>("zip64");
        QTest::newRow("ZIP64 field of 8 TiB") << true;
        QTest::newRow("local size fields of 2 GiB") << false;
    }

    void localSizeHole()
    {
        QFETCH(bool, zip64);
        Staging s;
        HandZip zip{signedBundle(releaseFiles, s.signature())};
        for (HandEntry& e : zip.entries) {
            if (e.name != "Zorvik.app/lib/resources.txt")
                continue;
            e.method = 0;
            if (zip64)
                e.localZip64Size = quint64(8) << 40;
            else
                e.localSize = 0x7fffffff;
        }
        QVERIFY(s.write(zip));

        const std::optional<Outcome> outcome = s.run(10000);
        QVERIFY2(outcome.has_value(), "still staging after 10 s");
        QCOMPARE(outcome, std::optional(Outcome::unpackFailed));
        QCOMPARE(unsignedContent(s.bundle(), expectedBundle(releaseFiles)), QList<QByteArray>());
    }

    // The genuine release: exactly its signed files, with their signed modes, in folders of 0755.
    void signedReleaseIsStagedExactly()
    {
        Staging s;
        HandZip zip{signedBundle(releaseFiles, s.signature())};
        zip.entries[3].method = 0; // stored and deflated entries alike
        QVERIFY(s.write(zip));
        const mode_t mask = umask(077); // the modes are the signed ones, not the umask's
        const std::optional<Outcome> outcome = s.run();
        umask(mask);
        QCOMPARE(outcome, std::optional(Outcome::staged));
        QCOMPARE(unsignedContent(s.bundle(), expectedBundle(releaseFiles)), QList<QByteArray>());
        const auto modeOf = [&](const QString& path) {
            struct stat info = {};
            lstat(QFile::encodeName(s.bundle() + u'/' + path).constData(), &info);
            return info.st_mode & 07777;
        };
        QCOMPARE(modeOf(QString()), mode_t(0755));
        QCOMPARE(modeOf(QStringLiteral("share/icons")), mode_t(0755));
        QCOMPARE(modeOf(QStringLiteral("zorvik")), mode_t(0755));
        QCOMPARE(modeOf(QStringLiteral("lib/resources.txt")), mode_t(0644));
        QCOMPARE(modeOf(QStringLiteral("SIGNATURE")), mode_t(0644));
        for (const SignedEntry& f : releaseFiles) {
            QFile file(s.bundle() + u'/' + QString::fromUtf8(f.path));
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), f.data);
        }
    }

    // The release script flags non-ASCII names as UTF-8; such a release stages whatever the locale
    // of the program, which libarchive would convert the names to.
    void scriptReleaseStagesInAnyLocale_data()
    {
        QTest::addColumn<QByteArray>("locale");
        QTest::newRow("C") << QByteArray("C");
        QTest::newRow("C.UTF-8") << QByteArray("C.UTF-8");
    }

    void scriptReleaseStagesInAnyLocale()
    {
        QFETCH(QByteArray, locale);
        Staging s;
        const QString tree = s.dir.filePath(QStringLiteral("tree"));
        const QList<SignedEntry> files{{"zorvik", "#!/bin/sh\nexit 0\n", 0, true},
                                       {"Resources/Übersicht.txt", "Übersicht\n"}};
        for (const SignedEntry& f : files) {
            QFile file(tree + u'/' + QString::fromUtf8(f.path));
            QVERIFY(QDir().mkpath(QFileInfo(file).absolutePath()));
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(f.data), f.data.size());
            if (f.executable)
                QVERIFY(file.setPermissions(file.permissions() | QFileDevice::ExeOwner));
        }
        const QString keyFile = s.dir.filePath(QStringLiteral("release-key.pem"));
        QVERIFY(s.key.writePrivatePem(keyFile));
        QProcess script;
        script.start(QStringLiteral(ZORVIK_SOURCE_DIR "/scripts/make-release-archive"),
                     {QStringLiteral("--version-code"), QStringLiteral("50001"), tree, keyFile,
                      UpdateStaging::archivePath(s.workFolder)});
        QVERIFY(script.waitForFinished(30000));
        QCOMPARE(script.exitCode(), 0);

        std::optional<Outcome> outcome;
        {
            const ProcessLocale scope(locale.constData());
            if (!scope.isSet())
                QSKIP("locale not available");
            outcome = s.run();
        }
        QCOMPARE(outcome, std::optional(Outcome::staged));
        QCOMPARE(unsignedContent(s.bundle(), expectedBundle(files)), QList<QByteArray>());
        QFile staged(s.bundle() + u'/' + QString::fromUtf8(files[1].path));
        QVERIFY(staged.open(QIODevice::ReadOnly));
        QCOMPARE(staged.readAll(), files[1].data);
    }

    // A stored entry whose sizes follow its data is read in blocks, as without them. libarchive looks
    // for the end of such data at every descriptor signature it holds and would hand content made of
    // them over four bytes at a time, each hashed and written on its own (16 MiB: 12 s instead of
    // 0.15 s). Counted in write calls, which a loaded machine does not change.
    void storedEntryWithDataDescriptorIsReadInBlocks()
    {
        const QByteArray content = QByteArray("PK\x07\x08").repeated(4 * 1024 * 1024);
        QMap<bool, qint64> writeCalls;
        for (const bool descriptor : {false, true}) {
            Staging s;
            QList<SignedEntry> files = releaseFiles;
            files.append({"lib/data.bin", content});
            HandZip zip{signedBundle(files, s.signature(files))};
            for (HandEntry& e : zip.entries) {
                if (e.name == "Zorvik.app/lib/data.bin") {
                    e.method = 0;
                    e.dataDescriptor = descriptor;
                }
            }
            QVERIFY(s.write(zip));
            const qint64 before = writeCounter("syscw");
            QCOMPARE(s.run(), std::optional(Outcome::staged));
            writeCalls[descriptor] = writeCounter("syscw") - before;
            QCOMPARE(unsignedContent(s.bundle(), expectedBundle(files)), QList<QByteArray>());
        }
        QVERIFY2(writeCalls[true] <= 2 * writeCalls[false],
                 qPrintable(QStringLiteral("%1 write calls with the descriptor, %2 without")
                                .arg(writeCalls[true])
                                .arg(writeCalls[false])));
    }
};

QTEST_GUILESS_MAIN(tst_ArchiveStaging)
#include "tst_archivestaging.moc"
