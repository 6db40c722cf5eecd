// The composer against the demo server: typing line, banners, pending attachment chips, the attach and poll
// buttons and the typing notice; and screenshots of the whole stream in a dark and the light theme.
#include "StreamTestKit.h"
#include "ui/conversation/AttachmentChipItem.h"
#include "ui/kit/SymbolButton.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTemporaryDir>

using namespace zorvik::test;

namespace {

// Builds a message in allgemein whose author comes from name: "Lena" gives id "u_lena", username
// "lena" and display name "Lena". created_at is fixed so rendering is repeatable.
ZorvikMessage messageBy(const QString& id, const QString& name, const QString& content)
{
    ZorvikMessage m;
    m.id = id;
    m.channel_id = allgemein;
    m.author.id = QStringLiteral("u_") + name.toLower();
    m.author.username = name.toLower();
    m.author.display_name = name;
    m.content = content;
    m.created_at = 1'700'000'000'000;
    return m;
}

// A pending attachment with only id, name and url set; the url is "/uploads/" plus the name.
ZorvikAttachment pending(const QString& id, const QString& name)
{
    ZorvikAttachment a;
    a.id = id;
    a.url = QStringLiteral("/uploads/") + name;
    a.name = name;
    return a;
}

// Counts the frames the server received whose "type" is "typing_start"; every other frame adds 0.
int typingFrames(ZorvikTestServer& server)
{
    int count = 0;
    for (const QJsonObject& frame : server.wsReceived())
        count += frame.value(QStringLiteral("type")).toString() == QStringLiteral("typing_start") ? 1 : 0;
    return count;
}

} // namespace

// Registers ZorvikTheme as a metatype so the screenshots_data column and QFETCH can carry it.
Q_DECLARE_METATYPE(ZorvikTheme)

class tst_Composer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void typingLineNamesTheOthers()
    {
        ViewFixture f;
        // Both stores share one fixture server and both open allgemein, so jonas's notifyTyping
        // has to reach anna's view through that server.
        auto anna = onlineStore(f);
        openChannel(*anna, allgemein);
        auto jonas = onlineStore(f, QStringLiteral("jonas"));
        openChannel(*jonas, allgemein);
        auto view = showStream(*anna);
        QVERIFY(view);
        QLabel* line = view->composer()->typingLine();
        QVERIFY(!line->isVisible());
        jonas->notifyTyping();
        QVERIFY(waitUntil([&] { return line->isVisible(); }));
        // The line is the first typing user plus " schreibt …". For two users, setTypingUsers
        // gives "Lena, Mehmet schreibt …": names joined by ", " with the verb unchanged.
        QCOMPARE(line->text(), anna->typingUsers().first() + QStringLiteral(" schreibt …"));
        QVERIFY(line->text().startsWith(QStringLiteral("Jonas")));

        TypingUserMap two{{QStringLiteral("u1"), QStringLiteral("Lena")},
                          {QStringLiteral("u2"), QStringLiteral("Mehmet")}};
        anna->setTypingUsers(two);
        QCOMPARE(line->text(), QStringLiteral("Lena, Mehmet schreibt …"));
    }

    void bannersFollowTheTargets()
    {
        ViewFixture f;
        // A store with only the active server and channel ids set, made without onlineStore.
        auto store = f.makeStore();
        store->setActiveServerId(kaffeeklatsch);
        store->setActiveChannelId(allgemein);
        auto view = showStream(*store);
        QVERIFY(view);
        ComposerZoneView& composer = *view->composer();
        QVERIFY(!composer.banner()->isVisible());
        const ZorvikMessage reply =
            messageBy(QStringLiteral("m1"), QStringLiteral("Lena"), QStringLiteral("Hallo"));
        const ZorvikMessage edit =
            messageBy(QStringLiteral("m2"), QStringLiteral("Anna"), QStringLiteral("Alt"));

        // Cancelling a reply keeps the typed text.
        store->setComposerText(QStringLiteral("halb getippt"));
        // A reply target set over typed text; the banner's close button clears the reply target
        // and nothing else.
        store->setReplyTarget(reply);
        QCOMPARE(composer.bannerText()->text(), QStringLiteral("Antwort an Lena"));
        QTest::mouseClick(composer.bannerCloseButton(), Qt::LeftButton);
        QVERIFY(!store->replyTarget());
        QVERIFY(!composer.banner()->isVisible());
        QCOMPARE(composer.field()->text(), QStringLiteral("halb getippt"));

        // With both set the reply shows; its "✕" clears only the reply and reveals the edit.
        store->setEditingTarget(edit);
        store->setComposerText(edit.content);
        store->setReplyTarget(reply);
        QCOMPARE(composer.bannerText()->text(), QStringLiteral("Antwort an Lena"));
        QTest::mouseClick(composer.bannerCloseButton(), Qt::LeftButton);
        // Once the reply is closed, the edit that was under it becomes the banner, and the field
        // still holds the edit's text "Alt".
        QCOMPARE(composer.bannerText()->text(), QStringLiteral("Nachricht bearbeiten"));
        QVERIFY(store->editingTarget());
        QCOMPARE(composer.field()->text(), QStringLiteral("Alt"));

        // Cancelling the edit empties the field.
        QTest::mouseClick(composer.bannerCloseButton(), Qt::LeftButton);
        QVERIFY(!store->editingTarget());
        QVERIFY(!composer.banner()->isVisible());
        QCOMPARE(composer.field()->text(), QString());
    }

    void removingAChipIsLocal()
    {
        ViewFixture f;
        auto store = onlineStore(f);
        openChannel(*store, allgemein);
        auto view = showStream(*store);
        QVERIFY(view);
        ComposerZoneView& composer = *view->composer();
        QVERIFY(!composer.chipStrip()->isVisible());
        store->setPendingAttachments({pending(QStringLiteral("a1"), QStringLiteral("rezept.pdf")),
                                      pending(QStringLiteral("a2"), QStringLiteral("foto.png"))});
        QVERIFY(composer.chipStrip()->isVisible());
        const QList<AttachmentChipItem*> chips = composer.chipStrip()->findChildren<AttachmentChipItem*>();
        QCOMPARE(chips.size(), 2);
        QCOMPARE(chips.at(0)->nameText(), QStringLiteral("rezept.pdf"));
        // Requests are cleared just before the click, so the loop below sees only traffic after
        // the removal, and every one must be a GET.
        f.server.clearRequests();
        QTest::mouseClick(chips.at(0)->removeButton(), Qt::LeftButton);
        // Removing the first chip leaves only "a2" in the store's pending list.
        QCOMPARE(store->pendingAttachments().size(), 1);
        QCOMPARE(store->pendingAttachments().at(0).id, QStringLiteral("a2"));
        QTest::qWait(50);
        // Pictures of the list may still load; nothing is sent about the attachment.
        for (const RecordedRequest& request : f.server.requests())
            QCOMPARE(request.method, QStringLiteral("GET"));
    }

    void attachButtonUploadsEveryChosenFile()
    {
        ViewFixture f;
        auto store = onlineStore(f);
        openChannel(*store, allgemein);
        auto view = showStream(*store);
        QVERIFY(view);
        ComposerZoneView& composer = *view->composer();
        QTemporaryDir dir;
        QStringList paths;
        // Three files, each containing "inhalt", written to a temporary directory that exists for
        // the length of the test.
        for (const char* name : {"eins.txt", "zwei.txt", "drei.txt"}) {
            QFile file(dir.filePath(QLatin1String(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("inhalt");
            paths.append(file.fileName());
        }
        // The chooser hands all three paths to the attach button's click.
        composer.setFileChooser([&](QWidget*) { return paths; });
        QCOMPARE(composer.attachButton()->symbol(), QStringLiteral("plus.circle.fill"));
        // The files are read off the window's thread; the symbol turns once the first one goes out.
        QStringList symbols;
        // Records the button's symbol at every isUploadingChanged. The first recorded symbol shows
        // the busy state, and once all three are pending the button reads plus.circle.fill again.
        connect(store.get(), &ZorvikStore::isUploadingChanged, this,
                [&] { symbols.append(composer.attachButton()->symbol()); });
        QTest::mouseClick(composer.attachButton(), Qt::LeftButton);
        QVERIFY(waitUntil([&] { return store->pendingAttachments().size() == 3; }));
        QVERIFY(!symbols.isEmpty());
        QCOMPARE(symbols.first(), QStringLiteral("arrow.triangle.2.circlepath"));
        QCOMPARE(composer.attachButton()->symbol(), QStringLiteral("plus.circle.fill"));
        // One POST to /api/upload for each chosen file.
        QCOMPARE(f.server.requestsTo(QStringLiteral("POST"), QStringLiteral("/api/upload")).size(), 3);

        // Cancelling the dialog does nothing.
        composer.setFileChooser([](QWidget*) { return QStringList(); });
        QTest::mouseClick(composer.attachButton(), Qt::LeftButton);
        QVERIFY(!store->isUploading());

        // The poll button sets the store's showPollSheet.
        QTest::mouseClick(composer.pollButton(), Qt::LeftButton);
        QVERIFY(store->showPollSheet());
    }

    void everyTextChangeIsATypingNotice()
    {
        ViewFixture f;
        auto store = onlineStore(f);
        openChannel(*store, allgemein);
        auto view = showStream(*store);
        QVERIFY(view);
        // Clears frames recorded so far, so only notices caused from here on are counted.
        f.server.clearWsRecords();
        // Set from elsewhere (the edit entry does this), not typed.
        store->setComposerText(QStringLiteral("Von aussen"));
        QVERIFY(waitUntil([&] { return typingFrames(f.server) == 1; }));
        // An equal assignment is no change.
        store->setComposerText(QStringLiteral("Von aussen"));
        QTest::qWait(100);
        // After 100 ms the equal assignment has still added no frame, so the count stays at 1.
        QCOMPARE(typingFrames(f.server), 1);
    }

    void screenshots_data()
    {
        QTest::addColumn<ZorvikTheme>("theme");
        QTest::newRow("graphite") << ZorvikTheme(ZorvikTheme::graphite);
        QTest::newRow("paper") << ZorvikTheme(ZorvikTheme::paper);
    }

    void screenshots()
    {
        QFETCH(ZorvikTheme, theme);
        ViewFixture f;
        auto store = onlineStore(f);
        store->setTheme(theme);
        openChannel(*store, allgemein);
        // A role badge, an edited and a pinned message among the demo channel's replies, picture and poll.
        store->editMessages([](QList<ZorvikMessage>& messages) {
            for (ZorvikMessage& m : messages) {
                if (m.author.username == QStringLiteral("sophie"))
                    m.author.platform_role = QStringLiteral("admin");
                if (m.content.startsWith(QStringLiteral("Bin dabei"))) {
                    m.pinned = true;
                    m.edited_at = m.created_at + 60'000;
                }
            }
        });
        // A reply target, two chips and a typing user make the banner, chip strip and typing line
        // all appear in the screenshot.
        store->setReplyTarget(store->messages().constLast());
        store->setPendingAttachments({pending(QStringLiteral("a1"), QStringLiteral("einkaufsliste.pdf")),
                                      pending(QStringLiteral("a2"), QStringLiteral("marktplatz.png"))});
        store->setTypingUsers({{QStringLiteral("u_jonas"), QStringLiteral("Jonas")}});
        auto view = showStream(*store, QSize(760, 900));
        QVERIFY(view);
        // Waits until the list's scroll animation and picture loads have both ended, then 50 ms
        // more, before saving "stream-" plus the theme's rawValue.
        QVERIFY(waitUntil(
            [&] { return !view->list()->isScrollAnimating() && !view->list()->picturesLoading(); }));
        QTest::qWait(50);
        saveScreenshot(*view, QStringLiteral("stream-") + theme.rawValue());
    }
};

QTEST_MAIN(tst_Composer)
#include "tst_composer.moc"
