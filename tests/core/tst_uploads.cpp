// Uploading files as pending attachments, against the local test server.
#include "MessageTestKit.h"

#include "MessagesApi.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QSemaphore>
#include <QTest>
#include <QThreadPool>
#include <QTimer>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using namespace zorvik::test;

namespace {

// Every POST the tests count, script or route is looked up under this path.
const QString uploadPath = QStringLiteral("/api/upload");

// Writes bytes into a new file in the fixture's temporary directory and returns its path, or an
// empty string when the file cannot be opened or fewer bytes than given were written; callers
// check for the empty string with QVERIFY. Writing zero bytes counts as success, and the
// empty-file case relies on that.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

} // namespace

class tst_Uploads : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each row pairs a file name with the type the upload must declare and the form the name must
    // take in the X-File-Name header. The rows pin these rules: the type comes from the extension
    // whatever its case, and a missing or unrecognised extension falls back to
    // application/octet-stream. The name is sent as UTF-8 with percent escapes in upper-case hex,
    // so "ü" becomes %C3%BC and a space becomes %20, while the characters in the "path characters
    // stay" row pass unchanged.
    void uploadSendsTheBytesWithTypeAndName_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("mime");
        QTest::addColumn<QByteArray>("encodedName");

        QTest::newRow("upper-case extension")
            << QStringLiteral("Photo.PNG") << QByteArray("image/png") << QByteArray("Photo.PNG");
        QTest::newRow("no extension")
            << QStringLiteral("notes") << QByteArray("application/octet-stream") << QByteArray("notes");
        QTest::newRow("mp3") << QStringLiteral("track.MP3") << QByteArray("audio/mpeg")
                             << QByteArray("track.MP3");
        QTest::newRow("jfif") << QStringLiteral("scan.jfif") << QByteArray("image/jpeg")
                              << QByteArray("scan.jfif");
        QTest::newRow("webp") << QStringLiteral("x.webp") << QByteArray("image/webp") << QByteArray("x.webp");
        QTest::newRow("mov") << QStringLiteral("clip.mov") << QByteArray("video/mp4")
                             << QByteArray("clip.mov");
        QTest::newRow("ogg") << QStringLiteral("ton.ogg") << QByteArray("audio/mpeg")
                             << QByteArray("ton.ogg");
        QTest::newRow("unknown extension")
            << QStringLiteral("brief.docx") << QByteArray("application/octet-stream")
            << QByteArray("brief.docx");
        QTest::newRow("space") << QStringLiteral("Urlaub 2024.jpeg") << QByteArray("image/jpeg")
                               << QByteArray("Urlaub%202024.jpeg");
        QTest::newRow("umlauts as UTF-8, upper-case hex")
            << QStringLiteral("Grüße.pdf") << QByteArray("application/pdf")
            << QByteArray("Gr%C3%BC%C3%9Fe.pdf");
        QTest::newRow("path characters stay")
            << QStringLiteral("a&b=c+d@e!$'(),:~_-.gif") << QByteArray("image/gif")
            << QByteArray("a&b=c+d@e!$'(),:~_-.gif");
        QTest::newRow("others escaped") << QStringLiteral("50% [neu];#?\".wav") << QByteArray("audio/mpeg")
                                        << QByteArray("50%25%20%5Bneu%5D%3B%23%3F%22.wav");
        // The CR LF pair is escaped to %0D%0A, so the name stays one header value and "X-Evil: 1"
        // can never arrive as a header of its own.
        QTest::newRow("line break cannot split the header")
            << QStringLiteral("a\r\nX-Evil: 1.txt") << QByteArray("application/octet-stream")
            << QByteArray("a%0D%0AX-Evil:%201.txt");
    }

    void uploadSendsTheBytesWithTypeAndName()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, mime);
        QFETCH(QByteArray, encodedName);

        StoreFixture f;
        auto store = signedIn(f);
        // The content differs per row, so a body taken from another file would fail the
        // comparison.
        const QByteArray bytes = "Inhalt von " + fileName.toUtf8();
        const QString path = writeFile(f.dir, fileName, bytes);
        QVERIFY(!path.isEmpty());
        // One attachment is already pending, so the test can see that the upload appends rather
        // than replaces.
        store->setPendingAttachments({ZorvikAttachment{.id = QStringLiteral("vorher")}});
        // Records the flag's value at every change; the expected list is exactly one rise followed
        // by one fall.
        QList<bool> uploading;
        connect(store.get(), &ZorvikStore::isUploadingChanged, this,
                [&] { uploading.append(store->isUploading()); });

        QCoro::waitFor(store->uploadFile(path));
        const auto sent = f.server.requestsTo(QStringLiteral("POST"), uploadPath);
        // Exactly one POST was made, so the upload was neither skipped nor repeated.
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().body, bytes);
        QCOMPARE(sent.first().header("X-File-Name"), encodedName);
        QCOMPARE(sent.first().header("X-File-Mime"), mime);
        // The type is sent twice, in X-File-Mime and as the request's Content-Type, and both must
        // match the row.
        QCOMPARE(sent.first().header("Content-Type"), mime);
        QCOMPARE(uploading, (QList<bool>{true, false}));
        QVERIFY(!store->toastMessage());

        // Appended behind what was pending; the server kept the bytes under the address it gave.
        QCOMPARE(store->pendingAttachments().size(), 2);
        const ZorvikAttachment file = store->pendingAttachments().last();
        QCOMPARE(file.name, fileName);
        QCOMPARE(file.size, std::optional<qint64>(bytes.size()));
        QCOMPARE(file.mime, std::optional(QString::fromLatin1(mime)));
        QVERIFY(file.url.startsWith(QLatin1String("/uploads/")));
        // "/uploads/" has nine characters, so mid(9) leaves the key the server's workspace keeps
        // the file under; "/uploads/abc" gives "abc".
        const auto stored = f.server.workspace().file(file.url.mid(9));
        QVERIFY(stored);
        QCOMPARE(stored->bytes, bytes);
    }

    // Paths that must not lead to an upload. The named pipe and device rows exist only on Unix,
    // where mkfifo and /dev/zero are available.
    void unreadableOrEmptyFilesAreIgnored_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("empty file") << QStringLiteral("empty");
        QTest::newRow("missing file") << QStringLiteral("missing");
        QTest::newRow("directory") << QStringLiteral("directory");
#ifdef Q_OS_UNIX
        QTest::newRow("named pipe") << QStringLiteral("fifo");
        QTest::newRow("device") << QStringLiteral("device");
#endif
    }

    void unreadableOrEmptyFilesAreIgnored()
    {
        QFETCH(QString, kind);
        StoreFixture f;
        auto store = signedIn(f);
        // The default path is a name inside the temporary directory. For "missing" nothing is ever
        // created there; for "directory" a directory of that name is made below.
        QString path = f.dir.filePath(kind);
        // "empty" replaces the path with a real file of zero bytes, which writeFile still returns.
        if (kind == QLatin1String("empty"))
            path = writeFile(f.dir, QStringLiteral("leer.txt"), {});
        else if (kind == QLatin1String("directory"))
            QVERIFY(QDir(f.dir.path()).mkdir(kind));
        else if (kind == QLatin1String("device"))
            path = QStringLiteral("/dev/zero"); // would never end
#ifdef Q_OS_UNIX
        else if (kind == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0); // would block forever
#endif
        QList<bool> uploading;
        // Any change of the flag appends, so an empty list proves the flag never rose, not merely
        // that it ended low.
        connect(store.get(), &ZorvikStore::isUploadingChanged, this, [&] { uploading.append(true); });

        QCoro::waitFor(store->uploadFile(path));
        QVERIFY(uploading.isEmpty());
        QVERIFY(!store->toastMessage());
        // No request reaches the server, no toast is shown and nothing is added: such files are
        // dropped without a word to the user.
        QVERIFY(f.server.requestsTo(QStringLiteral("POST"), uploadPath).isEmpty());
        QVERIFY(store->pendingAttachments().isEmpty());
    }

    // Server text from a refusing or file-less answer is shown as the toast word for word. A
    // missing answer and a 2xx answer whose file record cannot be read each get a fixed text.
    void failedUploadsShowAToast_data()
    {
        QTest::addColumn<ScriptedAnswer>("answer");
        QTest::addColumn<QString>("toast");
        QTest::newRow("no answer") << tooLate() << QStringLiteral("Upload fehlgeschlagen.");
        QTest::newRow("refused") << ScriptedAnswer::error(415, QStringLiteral("Dateityp nicht erlaubt."))
                                 << QStringLiteral("Dateityp nicht erlaubt.");
        QTest::newRow("2xx without a file, with text")
            << ScriptedAnswer::error(200, QStringLiteral("Virenprüfung fehlgeschlagen."))
            << QStringLiteral("Virenprüfung fehlgeschlagen.");
        // The file record carries only id and url; the row expects it to be rejected and the
        // generic request failure text to be shown.
        QTest::newRow("2xx with an unreadable file")
            << ScriptedAnswer{201, R"({"file":{"id":"f1","url":"/uploads/f1"}})"}
            << QStringLiteral("Anfrage fehlgeschlagen.");
    }

    void failedUploadsShowAToast()
    {
        QFETCH(ScriptedAnswer, answer);
        QFETCH(QString, toast);

        StoreFixture f;
        auto store = signedIn(f, QStringLiteral("anna"), shortTimeoutMs);
        // Every POST to the upload path gets the row's scripted answer.
        f.server.script(QStringLiteral("POST"), uploadPath, answer);
        const QList<ZorvikAttachment> pending{ZorvikAttachment{.id = QStringLiteral("vorher")}};
        store->setPendingAttachments(pending);
        QCoro::waitFor(store->uploadFile(writeFile(f.dir, QStringLiteral("bild.png"), "PNG")));
        QCOMPARE(store->toastMessage(), std::optional(toast));
        // On failure the pending list is left exactly as it was, and the flag is low again.
        QCOMPARE(store->pendingAttachments(), pending);
        QVERIFY(!store->isUploading());
    }

    void serverRefusesTooLargeFiles()
    {
        StoreFixture f;
        auto store = signedIn(f);
        // One byte more than MessagesApi::maxUploadBytes. The expected toast names the limit, and
        // nothing is added to the pending list.
        const QString path =
            writeFile(f.dir, QStringLiteral("film.mp4"), QByteArray(MessagesApi::maxUploadBytes + 1, 'x'));
        QCoro::waitFor(store->uploadFile(path));
        QCOMPARE(store->toastMessage(),
                 std::optional(QStringLiteral("Die Datei ist zu groß (höchstens 8 MB).")));
        QVERIFY(store->pendingAttachments().isEmpty());
    }

    void aLargeUploadKeepsTheEventLoopTurning()
    {
        StoreFixture f;
        auto store = signedIn(f);
        // The largest file the server takes.
        QByteArray bytes(MessagesApi::maxUploadBytes, Qt::Uninitialized);
        // Each byte mixes its position with its 4096-byte block number. i*7 alone repeats every
        // 256 bytes: byte 0 and byte 4096 would both be 0, since 4096*7 = 28672 = 112*256. The
        // added i/4096 makes byte 4096 come out as 1, so a block sent in the wrong place shows up
        // as a difference.
        for (qsizetype i = 0; i < bytes.size(); ++i)
            bytes[i] = char(i * 7 + i / 4096);
        const QString path = writeFile(f.dir, QStringLiteral("film.mp4"), bytes);
        QVERIFY(!path.isEmpty());

        // The reading waits for the loop's first turn: on a busy machine a worker that is free at
        // once could read the whole file before the caller has even returned.
        QThreadPool* pool = QThreadPool::globalInstance();
        // Starts one blocking task per pool thread, so no worker is free until the first tick
        // releases them all.
        const int workers = pool->maxThreadCount();
        QSemaphore firstTurn;
        int ticks = 0;
        for (int i = 0; i < workers; ++i)
            pool->start([&firstTurn] { firstTurn.acquire(); });
        // Also when a check fails before the first turn: no worker may still wait on the semaphore.
        auto letWorkersGo = qScopeGuard([&] {
            // When ticks is above zero, the first tick has already released the workers; otherwise
            // the guard releases them here. waitForDone keeps the local semaphore alive until
            // every task that uses it has finished.
            if (ticks == 0)
                firstTurn.release(workers);
            pool->waitForDone();
        });

        // The window's timers stand for everything the event loop does while the file goes out.
        QElapsedTimer clock;
        // Counts ticks seen while the flag is still low and nothing is pending, that is, before
        // the upload began.
        int ticksBeforeFlag = 0;
        qint64 last = 0;
        qint64 longestGapMs = 0;
        QTimer timer;
        // An interval of zero fires on each turn of the event loop, so a long gap between ticks
        // means the loop was blocked.
        timer.setInterval(0);
        connect(&timer, &QTimer::timeout, this, [&] {
            // The first tick is the loop's first turn; only now may the workers, and with them the
            // reading of the file, proceed.
            if (++ticks == 1)
                firstTurn.release(workers);
            if (!store->isUploading() && store->pendingAttachments().isEmpty())
                ++ticksBeforeFlag;
            // last starts at 0, and the clock is started right after the timer, so the first gap
            // is measured from the clock's start.
            longestGapMs = qMax(longestGapMs, clock.elapsed() - last);
            last = clock.elapsed();
        });
        timer.start();
        clock.start();

        // The task is kept and only awaited below, so the checks in between see the state right
        // after the call returns.
        auto upload = store->uploadFile(path);
        // Nothing was read on the caller's stack: the call came back before the file was in memory.
        QVERIFY(!store->isUploading());
        QVERIFY(f.server.requestsTo(QStringLiteral("POST"), uploadPath).isEmpty());
        QCoro::waitFor(std::move(upload));
        timer.stop();

        // At least one tick came before the flag rose, and at least one more came once the upload
        // was under way, so the loop kept turning while the file went out. The longest gap is only
        // logged, never asserted.
        QVERIFY(ticksBeforeFlag >= 1);
        QVERIFY(ticks > ticksBeforeFlag);
        qInfo("%d timer ticks, the longest gap %lld ms", ticks, longestGapMs);
        QCOMPARE(store->pendingAttachments().size(), 1);
        const auto stored = f.server.workspace().file(store->pendingAttachments().first().url.mid(9));
        QVERIFY(stored);
        QCOMPARE(stored->bytes, bytes);
    }

    void overlappingUploadsKeepTheFlagUntilTheLastEnds()
    {
        StoreFixture f;
        auto store = signedIn(f);
        // The slow file is answered last.
        f.server.route(QStringLiteral("POST"), uploadPath, [](const RecordedRequest& request) {
            // The name arrives percent-encoded. Both names here are plain ASCII, so the header
            // holds them unchanged and can serve as id, url and name.
            const QString name = QString::fromUtf8(request.header("X-File-Name"));
            ScriptedAnswer answer = ScriptedAnswer::json(
                200, {{QStringLiteral("file"),
                       QJsonObject{{QStringLiteral("id"), name},
                                   {QStringLiteral("url"), QStringLiteral("/uploads/") + name},
                                   {QStringLiteral("name"), name}}}});
            // Only the slow file is delayed by a second, so its upload ends after the fast one
            // even though it started first.
            answer.delayMs = name == QLatin1String("langsam.txt") ? 1000 : 0;
            return answer;
        });
        auto slow = store->uploadFile(writeFile(f.dir, QStringLiteral("langsam.txt"), "1"));
        auto fast = store->uploadFile(writeFile(f.dir, QStringLiteral("schnell.txt"), "2"));
        QCoro::waitFor(std::move(fast));
        // When the fast upload has ended, the slow one is still running: one attachment is pending
        // and the flag stays up.
        QCOMPARE(store->pendingAttachments().size(), 1);
        QVERIFY(store->isUploading());
        QCoro::waitFor(std::move(slow));
        QVERIFY(!store->isUploading());
        // Attachments are appended in the order the uploads end, so the slow file comes last.
        QCOMPARE(store->pendingAttachments().size(), 2);
        QCOMPARE(store->pendingAttachments().last().name, QStringLiteral("langsam.txt"));
    }
};

QTEST_GUILESS_MAIN(tst_Uploads)
#include "tst_uploads.moc"
