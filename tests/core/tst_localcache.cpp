// LocalCache: the snapshot file, the picture cache against the test server, and sha256Hex.
#include "core/LocalCache.h"
#include "core/Sha256.h"

#include "TestSupport.h"
#include "ZorvikTestServer.h"

#include <QBuffer>
#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <sys/stat.h>

namespace {

// A relative path; the cache joins it to its API base, so its full URL, and thus its file name, is
// apiBase() + picturePath.
const QString picturePath = QStringLiteral("/uploads/bild.png");

// Tests compare file contents with a second call, so they depend on the same colour and size
// always encoding to the same bytes.
QByteArray pngBytes(Qt::GlobalColor color = Qt::red, QSize size = QSize(4, 3))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// delayMs holds a reply back, which keeps a request in flight: 300 ms in
// cacheGoneDuringADownloadLeavesTheFetchToFinish, 50 ms in concurrentFetchesAllSucceed.
ScriptedAnswer answer(int status, const QByteArray& body, const QByteArray& contentType = "image/png",
                      int delayMs = 0)
{
    ScriptedAnswer answer;
    answer.status = status;
    answer.body = body;
    answer.contentType = contentType;
    answer.delayMs = delayMs;
    return answer;
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    // An absent file reads as empty, the same as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // QVERIFY in a void helper returns only from the helper; the calling test still records the
    // failure and fails.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

int unixMode(const QString& path)
{
    // Zero-initialised so no field holds garbage if stat fails.
    struct stat info
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    // Keeps only the permission bits, so a result compares directly with 0700 or 0600; -1 for a
    // failed stat never matches either.
    return int(info.st_mode & 0777);
}

CachedWorkspace sampleWorkspace()
{
    CachedWorkspace workspace;
    // Designated initialisers; fields left unnamed keep their defaults, and the round-trip
    // comparisons cover them too.
    workspace.user = ZorvikUser{.id = QStringLiteral("u1"),
                                .username = QStringLiteral("anna"),
                                .display_name = QStringLiteral("Anna Müller"),
                                .email = QStringLiteral("anna@example.org")};
    workspace.servers = {ZorvikServer{.id = QStringLiteral("s1"), .name = QStringLiteral("Stammtisch")}};
    return workspace;
}

// A fetch that reports into a record the test keeps, so the test can stop waiting for it.
struct FetchOutcome
{
    // Set only after fetchImage has resumed, so the test can poll it instead of waiting on the
    // task.
    bool done = false;
    std::optional<QImage> image;
};

// Parameters are taken by value because a coroutine keeps its own copies in its frame; the
// shared_ptr keeps outcome alive while the fetch is suspended.
QCoro::Task<> fetchInto(LocalCache& cache, QString urlStr, ShownSize shown,
                        std::shared_ptr<FetchOutcome> outcome)
{
    outcome->image = co_await cache.fetchImage(std::move(urlStr), shown);
    outcome->done = true;
}

} // namespace

class tst_LocalCache : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_root;
    std::unique_ptr<ZorvikTestServer> m_server;

    // Lives inside the per-test temporary root, so every test starts without a cache folder.
    QString cacheDir() const { return m_root->filePath(QStringLiteral("Zorvik")); }
    std::unique_ptr<LocalCache> makeCache(const QString& apiBase = {}, PictureCacheLimits limits = {}) const
    {
        // An empty apiBase means the test server's; any other base replaces it, as with the
        // unresolvable one in absoluteUrlIsUsedUnchanged.
        return std::make_unique<LocalCache>(cacheDir(), apiBase.isEmpty() ? m_server->apiBase() : apiBase,
                                            limits);
    }
    QString workspaceFile() const { return cacheDir() + QStringLiteral("/workspace_v5.json"); }
    QString imageFile(const QString& fullUrl) const
    {
        // Files are named by the SHA-256 hex of the UTF-8 full URL, so "/uploads/bild.png?v=2"
        // gets a different file than "/uploads/bild.png".
        return cacheDir() + QStringLiteral("/ImageCache/") + sha256Hex(fullUrl.toUtf8());
    }
    // Counts only GET requests for picturePath; other paths are counted through requestsTo
    // directly.
    int picturesServed() const { return m_server->requestsTo(QStringLiteral("GET"), picturePath).size(); }
    // Tests call this again mid-test to change the reply for later requests.
    void servePicture(ScriptedAnswer answer) { m_server->script(QStringLiteral("GET"), picturePath, answer); }
    static std::optional<QImage> fetch(LocalCache& cache, const QString& urlStr, ShownSize shown = {})
    {
        // A default ShownSize decodes the picture at its own size, as the "own size" row shows.
        return QCoro::waitFor(cache.fetchImage(urlStr, shown));
    }

private Q_SLOTS:
    void init()
    {
        // init runs before every test function and every data row, so each gets an empty root and
        // a new server.
        m_root = std::make_unique<QTemporaryDir>();
        QVERIFY(m_root->isValid());
        m_server = std::make_unique<ZorvikTestServer>();
        QVERIFY(m_server->start());
        // The default reply: status 200 with a red 4 x 3 PNG.
        servePicture(answer(200, pngBytes()));
    }

    void cleanup()
    {
        // Dropping the root deletes the temporary folder and all the cache wrote to it.
        m_server.reset();
        m_root.reset();
    }

    void sha256HexIsLowercaseDigest_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("hex");
        // The empty row checks that zero bytes still yield the full 64-digit lowercase digest.
        QTest::newRow("empty") << QByteArray()
                               << QStringLiteral(
                                      "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
        QTest::newRow("abc") << QByteArray("abc")
                             << QStringLiteral(
                                    "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    }

    void sha256HexIsLowercaseDigest()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, hex);
        QCOMPARE(sha256Hex(bytes), hex);
    }

    void foldersAreCreatedForTheOwnerOnly()
    {
        const auto cache = makeCache();
        QCOMPARE(cache->directory(), cacheDir());
        QCOMPARE(cache->imageDirectory(), cacheDir() + QStringLiteral("/ImageCache"));
        QVERIFY(QFileInfo(cache->imageDirectory()).isDir());
        QCOMPARE(unixMode(cache->directory()), 0700);
        QCOMPARE(unixMode(cache->imageDirectory()), 0700);

        // A folder left with wider access is tightened; what it holds stays.
        QFile::setPermissions(cacheDir(), QFile::Permissions(0x7755));
        writeFile(cacheDir() + QStringLiteral("/keep"), "x");
        const auto again = makeCache();
        QCOMPARE(unixMode(cacheDir()), 0700);
        QVERIFY(QFile::exists(cacheDir() + QStringLiteral("/keep")));
    }

    void workspaceRoundTripsAndClears()
    {
        const auto cache = makeCache();
        QCOMPARE(cache->loadWorkspace(), std::nullopt);

        CachedWorkspace workspace = sampleWorkspace();
        cache->saveWorkspace(workspace);
        // The snapshot file is readable and writable by the owner only.
        QCOMPARE(unixMode(workspaceFile()), 0600);
        QCOMPARE(cache->loadWorkspace(), std::optional<CachedWorkspace>(workspace));

        workspace.user.display_name = QStringLiteral("Anna M.");
        workspace.servers.clear();
        cache->saveWorkspace(workspace);
        // A new instance has nothing in memory, so this reads the second save from the file.
        QCOMPARE(makeCache()->loadWorkspace(), std::optional<CachedWorkspace>(workspace));
        QCOMPARE(
            QDir(cacheDir()).entryList({QStringLiteral("workspace*")}, QDir::Files | QDir::Hidden).size(), 1);

        cache->clearWorkspace();
        QVERIFY(!QFile::exists(workspaceFile()));
        QCOMPARE(cache->loadWorkspace(), std::nullopt);
        cache->clearWorkspace(); // no file: harmless
    }

    void prefetchedSnapshotIsTheFileAsItIsWhenLoaded()
    {
        const auto cache = makeCache();
        CachedWorkspace workspace = sampleWorkspace();
        cache->saveWorkspace(workspace);

        // Starts a read of the file ahead of time; loadWorkspace must then return what it read.
        cache->prefetchWorkspace();
        QCOMPARE(cache->loadWorkspace(), std::optional<CachedWorkspace>(workspace));

        // A read started before a save or a clear never hands out the old file.
        cache->prefetchWorkspace();
        workspace.user.display_name = QStringLiteral("Anna M.");
        // This save comes after the prefetch began, yet the load must show the new name.
        cache->saveWorkspace(workspace);
        QCOMPARE(cache->loadWorkspace(), std::optional<CachedWorkspace>(workspace));
        cache->prefetchWorkspace();
        // Likewise, a clear after a prefetch must make the load come back empty.
        cache->clearWorkspace();
        QCOMPARE(cache->loadWorkspace(), std::nullopt);
    }

    void undecodableSnapshotIsNoneAndStays_data()
    {
        QTest::addColumn<QByteArray>("content");
        // Compact JSON of a valid snapshot; halving it cuts the document in the middle.
        const QByteArray good = QJsonDocument(sampleWorkspace().toJson()).toJson(QJsonDocument::Compact);
        QTest::newRow("truncated") << good.left(good.size() / 2);
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("array") << QByteArray("[]");
        // All four keys are present, but each has the wrong JSON type.
        QTest::newRow("wrong types") << QByteArray(R"({"user":5,"servers":{},"dms":"x","friends":[]})");
        QTest::newRow("user missing") << QByteArray(R"({"servers":[],"dms":[],"friends":[]})");
    }

    void undecodableSnapshotIsNoneAndStays()
    {
        QFETCH(QByteArray, content);
        const auto cache = makeCache();
        writeFile(workspaceFile(), content);
        QCOMPARE(cache->loadWorkspace(), std::nullopt);
        // The file is left byte for byte: a failed load neither deletes nor rewrites it.
        QCOMPARE(readAll(workspaceFile()), content);
    }

    void downloadIsPlainAndCachedOnDiskAndInMemory()
    {
        const auto cache = makeCache();
        const std::optional<QImage> image = fetch(*cache, picturePath);
        QVERIFY(image.has_value());
        QCOMPARE(image->size(), QSize(4, 3));
        QCOMPARE(image->pixelColor(0, 0), QColor(Qt::red));

        const QList<RecordedRequest> requests = m_server->requestsTo(QStringLiteral("GET"), picturePath);
        QCOMPARE(requests.size(), 1);
        // The picture request carries none of these headers; the failure message names any that
        // was present.
        for (const char* header : {"X-Zorvik-Client", "Authorization", "X-CSRF-Token", "Cookie"})
            QVERIFY2(!requests.first().hasHeader(header), header);

        // The file is named after the full URL and holds the bytes exactly as sent.
        const QString file = imageFile(m_server->apiBase() + picturePath);
        // The name is exactly 64 lowercase hex digits, the digest of the full URL.
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{64}$"))
                    .match(QFileInfo(file).fileName())
                    .hasMatch());
        QCOMPARE(readAll(file), pngBytes());
        QCOMPARE(unixMode(file), 0600);

        // Answered from memory: neither the server nor the (now missing) file is needed.
        QVERIFY(QFile::remove(file));
        QVERIFY(fetch(*cache, picturePath).has_value());
        QCOMPARE(picturesServed(), 1);
    }

    void cacheGoneDuringADownloadLeavesTheFetchToFinish()
    {
        servePicture(answer(200, pngBytes(), "image/png", 300));
        auto cache = makeCache();
        QCoro::Task<std::optional<QImage>> running = cache->fetchImage(picturePath);
        // Waits until the server has received the request, so the reset below happens while the
        // 300 ms reply is still pending.
        QVERIFY(zorvik::test::waitUntil([&] { return picturesServed() == 1; }));
        // The cache is destroyed while the fetch is suspended inside it.
        cache.reset();
        // The view that asked may be gone too; the fetch still ends cleanly with its picture.
        const std::optional<QImage> image = QCoro::waitFor(std::move(running));
        QVERIFY(image.has_value());
        QCOMPARE(image->size(), QSize(4, 3));
    }

    void laterRunIsAnsweredFromDiskThenMemory()
    {
        // The first cache is destroyed at the end of this statement, so `later` starts with empty
        // memory and must answer from the file.
        QVERIFY(fetch(*makeCache(), picturePath).has_value());
        const auto later = makeCache();
        const std::optional<QImage> image = fetch(*later, picturePath);
        QVERIFY(image.has_value());
        QCOMPARE(image->size(), QSize(4, 3));
        QCOMPARE(picturesServed(), 1);

        // With the file gone and the server count still at 1, the third fetch can only be answered
        // from memory.
        QVERIFY(QFile::remove(imageFile(m_server->apiBase() + picturePath)));
        QVERIFY(fetch(*later, picturePath).has_value());
        QCOMPARE(picturesServed(), 1);
    }

    void absoluteUrlIsUsedUnchanged()
    {
        // The base does not matter for an absolute URL.
        const auto cache = makeCache(QStringLiteral("http://zorvik.invalid"));
        const QString absolute = m_server->apiBase() + picturePath;
        QVERIFY(fetch(*cache, absolute).has_value());
        QCOMPARE(picturesServed(), 1);
        QVERIFY(QFile::exists(imageFile(absolute)));
    }

    void differentTextsOfOnePictureAreCachedSeparately()
    {
        const auto cache = makeCache();
        QVERIFY(fetch(*cache, picturePath).has_value());
        QVERIFY(fetch(*cache, picturePath + QStringLiteral("?v=2")).has_value());
        // The query makes a different URL text, so it is a second entry and a second download.
        QCOMPARE(picturesServed(), 2);
        QVERIFY(QFile::exists(imageFile(m_server->apiBase() + picturePath)));
        QVERIFY(QFile::exists(imageFile(m_server->apiBase() + picturePath + QStringLiteral("?v=2"))));
    }

    void rejectedAnswersYieldNoneAndWriteNothing_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentType");
        QTest::newRow("404 with a picture") << 404 << pngBytes() << QByteArray("image/png");
        // A 304 with no body; like every row, it must yield no picture.
        QTest::newRow("304") << 304 << QByteArray() << QByteArray("image/png");
        QTest::newRow("500") << 500 << QByteArray(R"({"error":"kaputt"})") << QByteArray("application/json");
        // Status 200 but an HTML body, which is no picture.
        QTest::newRow("200 with HTML")
            << 200 << QByteArray("<!DOCTYPE html><html><body>Anmelden</body></html>")
            << QByteArray("text/html");
        QTest::newRow("200 empty") << 200 << QByteArray() << QByteArray("image/png");
    }

    void rejectedAnswersYieldNoneAndWriteNothing()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);
        servePicture(answer(status, body, contentType));
        const auto cache = makeCache();
        QCOMPARE(fetch(*cache, picturePath), std::nullopt);
        QCOMPARE(picturesServed(), 1);
        // Nothing is written to the picture folder after a failed reply.
        QVERIFY(QDir(cache->imageDirectory()).isEmpty());

        // Nothing was remembered either: once the server has the picture, it is downloaded.
        servePicture(answer(200, pngBytes()));
        // The failure was not remembered, so the next fetch goes to the server again and succeeds.
        QVERIFY(fetch(*cache, picturePath).has_value());
        QCOMPARE(picturesServed(), 2);
    }

    void unreachableServerYieldsNone()
    {
        const QString base = m_server->apiBase();
        // The server is destroyed, but its base is kept, so requests go to a port that no longer
        // listens.
        m_server.reset();
        const auto cache = std::make_unique<LocalCache>(cacheDir(), base);
        QCOMPARE(fetch(*cache, picturePath), std::nullopt);
        QVERIFY(QDir(cache->imageDirectory()).isEmpty());
        m_server = std::make_unique<ZorvikTestServer>();
    }

    void brokenDiskFileIsAMissAndIsReplaced()
    {
        const auto cache = makeCache();
        const QString file = imageFile(m_server->apiBase() + picturePath);
        // Non-picture bytes at the exact file name; the fetch must treat them as a miss, download,
        // and overwrite them.
        writeFile(file, "kein Bild");
        QVERIFY(fetch(*cache, picturePath).has_value());
        QCOMPARE(picturesServed(), 1);
        QCOMPARE(readAll(file), pngBytes());
    }

    void emptyTextMakesNoRequest()
    {
        const auto cache = makeCache();
        // An empty URL yields std::nullopt without any request.
        QCOMPARE(fetch(*cache, QString()), std::nullopt);
        QVERIFY(m_server->requests().isEmpty());
    }

    void relativeTextThatChangesTheServerMakesNoRequest_data()
    {
        // "{port}" is the test server's port; each text, appended naively, would reach the test server.
        QTest::addColumn<QString>("apiBase");
        QTest::addColumn<QString>("urlStr");
        QTest::newRow("user info") << QStringLiteral("http://127.0.0.1:{port}")
                                   << QStringLiteral("@localhost:{port}/uploads/bild.png");
        QTest::newRow("host continues")
            << QStringLiteral("http://127") << QStringLiteral(".0.0.1:{port}/uploads/bild.png");
        // Joined, this adds a port to a base that had none.
        QTest::newRow("port") << QStringLiteral("http://127.0.0.1")
                              << QStringLiteral(":{port}/uploads/bild.png");
        // The text is a whole URL whose scheme is written in capitals; the test expects no request
        // for it either.
        QTest::newRow("capital scheme") << QStringLiteral("http://127.0.0.1:{port}")
                                        << QStringLiteral("HTTP://127.0.0.1:{port}/uploads/bild.png");
    }

    void relativeTextThatChangesTheServerMakesNoRequest()
    {
        QFETCH(QString, apiBase);
        QFETCH(QString, urlStr);
        const QString port = QString::number(m_server->port());
        // QFETCH gives a const reference, so the value is copied before replace() edits it.
        const auto cache = makeCache(QString(apiBase).replace(QStringLiteral("{port}"), port));
        QCOMPARE(fetch(*cache, QString(urlStr).replace(QStringLiteral("{port}"), port)), std::nullopt);
        // No request reached the server, not even the one the joined text would have named.
        QVERIFY(m_server->requests().isEmpty());
        QVERIFY(QDir(cache->imageDirectory()).isEmpty());
    }

    void concurrentFetchesAllSucceed()
    {
        const auto cache = makeCache();
        // The 50 ms delay keeps the requests in flight together.
        servePicture(answer(200, pngBytes(Qt::blue), "image/png", 50));
        std::vector<QCoro::Task<std::optional<QImage>>> tasks;
        for (int i = 0; i < 12; ++i)
            tasks.push_back(
                cache->fetchImage(i % 2 ? picturePath : picturePath + QStringLiteral("?n=%1").arg(i)));
        for (auto& task : tasks) {
            const std::optional<QImage> image = QCoro::waitFor(task);
            QVERIFY(image.has_value());
            QCOMPARE(image->pixelColor(1, 1), QColor(Qt::blue));
        }
        // The shared URL's file holds the blue bytes in full, not a mix or partial write from its
        // six fetches.
        QCOMPARE(readAll(imageFile(m_server->apiBase() + picturePath)), pngBytes(Qt::blue));
    }

    void bodiesPastTheirLimitsAreCutOff_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<qint64>("maxBytes");
        QTest::addColumn<int>("wholeMs");
        // Default limits; each row tightens just one of them.
        const PictureDownloader::Limits usual;
        QTest::newRow("endless, past the size")
            << u"/test-pictures/endless.png"_qs << usual.maxBytes << usual.wholeMs;
        QTest::newRow("trickling, past the size")
            << u"/test-pictures/trickle.png"_qs << qint64(16 * 1024) << usual.wholeMs;
        QTest::newRow("trickling, past the time")
            << u"/test-pictures/trickle.png"_qs << usual.maxBytes << 400;
    }

    void bodiesPastTheirLimitsAreCutOff()
    {
        QFETCH(QString, path);
        QFETCH(qint64, maxBytes);
        QFETCH(int, wholeMs);
        PictureCacheLimits limits;
        limits.download.maxBytes = maxBytes;
        limits.download.wholeMs = wholeMs;
        const auto cache = makeCache({}, limits);
        auto outcome = std::make_shared<FetchOutcome>();
        // The task is not awaited; fetchInto's outcome is the only way to see the result.
        fetchInto(*cache, path, {}, outcome);
        QVERIFY(zorvik::test::waitUntil([&] { return outcome->done; }));
        QCOMPARE(outcome->image, std::nullopt);
        // Exactly one request: a cut-off download is not retried.
        QCOMPARE(m_server->requestsTo(QStringLiteral("GET"), path).size(), 1);
        // The client closed the connection rather than reading on.
        QVERIFY(zorvik::test::waitUntil([&] { return m_server->openPictureStreams() == 0; }));
        QVERIFY(QDir(cache->imageDirectory()).isEmpty());
    }

    void picturesAreDecodedAtTheSizeTheyAreShown_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QSize>("space");
        QTest::addColumn<bool>("cover");
        QTest::addColumn<QSize>("decoded");
        const QString huge = QStringLiteral("/test-pictures/huge.png"); // 5000 x 5000
        QTest::newRow("avatar") << huge << QSize(40, 40) << true << QSize(40, 40);
        // Fitting 5000 x 5000 into 300 x 100 scales by 100/5000, giving 100 x 100.
        QTest::newRow("fit into a wide space") << huge << QSize(300, 100) << false << QSize(100, 100);
        // Covering scales to 300 x 300, then the height is cut to 100.
        QTest::newRow("cover a wide space, cut") << huge << QSize(300, 100) << true << QSize(300, 100);
        // 4 x 3 is already inside 400 x 400, so it keeps its own size.
        QTest::newRow("fit, never enlarged") << picturePath << QSize(400, 400) << false << QSize(4, 3);
        // Covering 2 x 400 would enlarge 4 x 3, so the height stays 3 and only the width is cut to
        // 2.
        QTest::newRow("cover, cut but never enlarged") << picturePath << QSize(2, 400) << true << QSize(2, 3);
        // An invalid QSize means no target space, so the picture keeps its own 4 x 3.
        QTest::newRow("own size") << picturePath << QSize() << false << QSize(4, 3);
    }

    void picturesAreDecodedAtTheSizeTheyAreShown()
    {
        QFETCH(QString, path);
        QFETCH(QSize, space);
        QFETCH(bool, cover);
        QFETCH(QSize, decoded);
        // cover maps to KeepAspectRatioByExpanding; otherwise the picture is fitted with
        // KeepAspectRatio.
        const ShownSize shown{space, cover ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio};
        const auto cache = makeCache();
        const std::optional<QImage> downloaded = fetch(*cache, path, shown);
        QVERIFY(downloaded.has_value());
        QCOMPARE(downloaded->size(), decoded);
        // The file keeps the bytes as sent, so a later run decodes the same size from disk.
        const QString file = imageFile(m_server->apiBase() + path);
        QVERIFY(QFileInfo(file).size() > 0);
        // A new instance starts with empty memory, so this decode comes from the file, and the
        // request count stays 1.
        const std::optional<QImage> fromDisk = fetch(*makeCache(), path, shown);
        QVERIFY(fromDisk.has_value());
        QCOMPARE(fromDisk->size(), decoded);
        QCOMPARE(m_server->requestsTo(QStringLiteral("GET"), path).size(), 1);
    }

    void memoryKeepsPicturesOfOneUrlApartBySize()
    {
        const auto cache = makeCache();
        // A 64 x 64 picture, large enough for both smaller sizes below.
        servePicture(answer(200, pngBytes(Qt::red, QSize(64, 64))));
        QCOMPARE(fetch(*cache, picturePath, {QSize(16, 16), Qt::KeepAspectRatio})->size(), QSize(16, 16));
        QCOMPARE(fetch(*cache, picturePath, {QSize(32, 32), Qt::KeepAspectRatio})->size(), QSize(32, 32));
        // With the file gone, both sizes can only come from memory, which must hold one entry per
        // size.
        QVERIFY(QFile::remove(imageFile(m_server->apiBase() + picturePath)));
        QCOMPARE(fetch(*cache, picturePath, {QSize(16, 16), Qt::KeepAspectRatio})->size(), QSize(16, 16));
        QCOMPARE(fetch(*cache, picturePath, {QSize(32, 32), Qt::KeepAspectRatio})->size(), QSize(32, 32));
        QCOMPARE(picturesServed(), 1);
    }

    void memoryKeepsWithinBothBounds_data()
    {
        QTest::addColumn<qint64>("memoryBytes");
        QTest::addColumn<int>("memoryCount");
        QTest::addColumn<QSize>("pictureSize");
        // Three pictures of 625 KiB each against 1 MiB; three small ones against room for two.
        QTest::newRow("bytes") << qint64(1024 * 1024) << 240 << QSize(400, 400);
        // 64 MiB never binds here, so the count of two decides.
        QTest::newRow("count") << qint64(64 * 1024 * 1024) << 2 << QSize(4, 3);
    }

    void memoryKeepsWithinBothBounds()
    {
        QFETCH(qint64, memoryBytes);
        QFETCH(int, memoryCount);
        QFETCH(QSize, pictureSize);
        PictureCacheLimits limits;
        limits.memoryBytes = memoryBytes;
        limits.memoryCount = memoryCount;
        const auto cache = makeCache({}, limits);
        const QStringList paths{u"/uploads/a.png"_qs, u"/uploads/b.png"_qs, u"/uploads/c.png"_qs};
        for (const QString& path : paths) {
            m_server->script(QStringLiteral("GET"), path, answer(200, pngBytes(Qt::red, pictureSize)));
            QVERIFY(fetch(*cache, path).has_value());
            // Deleting each file means a miss in memory has to go back to the server, which the
            // request counts then show.
            QVERIFY(QFile::remove(imageFile(m_server->apiBase() + path)));
        }
        // The newest is still in memory; the oldest made room and is downloaded again.
        QVERIFY(fetch(*cache, paths.last()).has_value());
        QCOMPARE(m_server->requestsTo(QStringLiteral("GET"), paths.last()).size(), 1);
        QVERIFY(fetch(*cache, paths.first()).has_value());
        QCOMPARE(m_server->requestsTo(QStringLiteral("GET"), paths.first()).size(), 2);
    }
};

QTEST_MAIN(tst_LocalCache)
#include "tst_localcache.moc"
