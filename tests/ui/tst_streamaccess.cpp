// The painted message list as a screen reader and a keyboard user meet it: a list of items that read the
// message, a focus mark that the arrows move and Tab walks through a message's parts, focus events that
// follow it, and the menu key.
#include "ScreenReader.h"
#include "StreamTestKit.h"
#include "ui/conversation/MessageContextMenu.h"
#include "ui/conversation/MessageRowNativeView.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QLineEdit>

using namespace zorvik::test;

namespace {

// Builds a user whose id is "u_" plus the lowercased name and whose username is that lowercased
// name, so "Lena Vogel" gives the id "u_lena vogel". The nickname is passed through as given,
// which the blank-nickname row below depends on.
ZorvikUser person(const QString& name, const std::optional<QString>& nickname = std::nullopt)
{
    ZorvikUser u;
    u.id = QStringLiteral("u_") + name.toLower();
    u.username = name.toLower();
    u.display_name = name;
    u.nickname = nickname;
    return u;
}

// Every message is by Jonas, sits in allgemein and carries the same fixed time, so an expected
// name can be built as "Jonas, " + time() + content.
ZorvikMessage message(const QString& id, const QString& content)
{
    ZorvikMessage m;
    m.id = id;
    m.channel_id = allgemein;
    m.author = person(QStringLiteral("Jonas"));
    m.content = content;
    m.created_at = 1'700'000'000'000;
    return m;
}

// The id and the name are both the file name, and the url lies under /uploads/, which the picture
// and open tests compare against.
ZorvikAttachment attachment(const QString& name, const QString& kind)
{
    ZorvikAttachment a;
    a.id = name;
    a.url = QStringLiteral("/uploads/") + name;
    a.name = name;
    a.kind = kind;
    return a;
}

// The time text a row shows for the fixed created_at of message(). Expected names are built from
// it, so they follow whatever timeText formats.
QString time()
{
    return MessageRowNativeView::timeText(1'700'000'000'000);
}

// Returns the Name of each child in child order, or an empty list when there are no children; the
// data rows with no parts compare against that.
QStringList childNames(QAccessibleInterface* iface)
{
    QStringList names;
    for (int i = 0; i < iface->childCount(); ++i)
        names.append(iface->child(i)->text(QAccessible::Name));
    return names;
}

// Returns the index of the first stored message that passes test, or -1 when none does; callers
// must check for -1 before using the row.
qsizetype indexWhere(const ZorvikStore& store, const std::function<bool(const ZorvikMessage&)>& test)
{
    for (qsizetype i = 0; i < store.messages().size(); ++i) {
        if (test(store.messages().at(i)))
            return i;
    }
    return -1;
}

// The demo's "allgemein" shown, with the list holding the keyboard focus as Tab gives it.
struct FocusedStream
{
    // Declared first, so it is destroyed last, after the store and view that are made from it.
    ViewFixture f;
    std::unique_ptr<ZorvikStore> store;
    StreamPtr view;
    // Points into view and is only valid while view lives; it stays null when open() fails before
    // the stream is shown.
    MessageListView* list = nullptr;

    // Returns false if the stream can't be shown, the window never becomes active, or the list
    // does not take the focus; every caller wraps it in QVERIFY.
    bool open()
    {
        store = onlineStore(f);
        openChannel(*store, allgemein);
        view = showStream(*store);
        if (!view)
            return false;
        list = view->list();
        // Waits until the opening scroll has settled, so rows and the focused row are not read
        // while the list is still moving.
        waitUntil([&] { return !list->isScrollAnimating(); });
        view->activateWindow();
        if (!QTest::qWaitForWindowActive(view.get()))
            return false;
        // A widget only gets keyboard focus in an active window, hence the wait above. Tab is
        // given as the reason because the tests expect the focus to arrive as Tab brings it: on
        // the newest message.
        list->setFocus(Qt::TabFocusReason);
        return list->hasFocus();
    }
};

} // namespace

// Records what the desktop was asked to open.
class OpenedUrls : public QObject
{
    Q_OBJECT
public:
    // The URLs received, in order of arrival.
    QList<QUrl> opened;
public Q_SLOTS:
    // QDesktopServices calls this by the name "open" given to setUrlHandler, so it must stay a
    // slot that takes a QUrl.
    void open(const QUrl& url) { opened.append(url); }
};

// Needed so that QTest::addColumn and QFETCH can carry these types in data rows.
Q_DECLARE_METATYPE(ZorvikMessage)
Q_DECLARE_METATYPE(ZorvikTheme)

class tst_StreamAccess : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each row gives a message, the accessible name expected for it ("author, time, content"), its
    // description, and the names of its part buttons in order.
    void itemsReadTheMessage_data()
    {
        QTest::addColumn<ZorvikMessage>("msg");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QStringList>("parts");

        const QString jonas = QStringLiteral("Jonas, ") + time();
        QTest::newRow("plain") << message("m1", "Hallo") << jonas + ", Hallo" << QString() << QStringList();
        ZorvikMessage blank = message("m1", "Hallo");
        // A nickname of only a space counts as blank, so the name falls back to the display name.
        blank.author = person(QStringLiteral("Lena Vogel"), QStringLiteral(" "));
        QTest::newRow("blank nickname")
            << blank << "Lena Vogel, " + time() + ", Hallo" << QString() << QStringList();
        ZorvikMessage marked = message("m1", "Neu");
        marked.edited_at = 1'700'000'090'000;
        marked.pinned = true;
        marked.author.platform_role = QStringLiteral("admin");
        // Role, edit mark and pin go into the description, joined by ". ", while the name stays
        // the plain message.
        QTest::newRow("role, edited, pinned") << marked << jonas + ", Neu"
                                              << "ADMIN. bearbeitet. angepinnt" << QStringList();
        ZorvikMessage reply = message("m1", "Ich!");
        reply.reply_to =
            ZorvikReplyRef{QStringLiteral("m0"), QStringLiteral("Wer kommt?"), QStringLiteral("Lena")};
        QTest::newRow("reply") << reply << jonas + ", Ich!"
                               << "Antwort an Lena: Wer kommt?" << QStringList();
        ZorvikMessage reacted = message("m1", "Kuchen");
        reacted.reactions = QList<ZorvikReaction>{{QStringLiteral("👍"), 2, false, std::nullopt},
                                                  {QStringLiteral("🔥"), 1, true, std::nullopt}};
        // Every reaction is listed with its count, whether or not it is the reader's own (the fire
        // reaction is the own one); each one is also a part.
        QTest::newRow("reactions") << reacted << jonas + ", Kuchen"
                                   << "Reaktionen: 👍 2, 🔥 1" << QStringList{"👍 2", "🔥 1"};
        // With empty content the name ends after the time, with no trailing comma.
        ZorvikMessage poll = message("m1", "");
        poll.poll =
            ZorvikPoll{QStringLiteral("Wann?"),
                       false,
                       1,
                       {{0, QStringLiteral("Freitag"), 1, true}, {1, QStringLiteral("Samstag"), 0, false}}};
        // The counts read "1 Stimme" but "0 Stimmen"; the chosen option adds ", gewählt" in the
        // description but not in its part name.
        QTest::newRow("poll") << poll << jonas
                              << "Umfrage: Wann?: Freitag 1 Stimme, gewählt; Samstag 0 Stimmen"
                              << QStringList{"Freitag, 1 Stimme", "Samstag, 0 Stimmen"};
        ZorvikMessage files = message("m1", "Anbei");
        files.attachments =
            QList<ZorvikAttachment>{attachment(QStringLiteral("foto.png"), QStringLiteral("image")),
                                    attachment(QStringLiteral("plan.pdf"), QStringLiteral("file"))};
        // The picture is a part named by its file, while the plain file is reached through an
        // "Öffnen" button, so parts and description differ here.
        QTest::newRow("attachments") << files << jonas + ", Anbei"
                                     << "Anhänge: Bild foto.png, Datei plan.pdf"
                                     << QStringList{"Bild foto.png", "Öffnen"};
    }

    // Shows the list alone with an older message m0 ahead of the message under test. The test then
    // checks the list's role and name, and for the item its name, description, index, parent,
    // states and parts.
    void itemsReadTheMessage()
    {
        QFETCH(ZorvikMessage, msg);
        QFETCH(QString, name);
        QFETCH(QString, description);
        QFETCH(QStringList, parts);
        ViewFixture f;
        auto store = f.makeStore();
        // m0 goes first so that the message under test is the newest, and so the focused one.
        store->setMessages({message("m0", "Davor"), msg});
        ListPtr list(new MessageListView(*store));
        list->resize(600, 700);
        list->show();
        QVERIFY(QTest::qWaitForWindowExposed(list.get()));

        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(list.get());
        QVERIFY(iface);
        QCOMPARE(iface->role(), QAccessible::List);
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Nachrichten"));
        // Two children for two messages: no other child comes before the rows here, so the message
        // under test is child 1.
        QCOMPARE(iface->childCount(), 2);
        QAccessibleInterface* item = iface->child(1);
        QVERIFY(item);
        QCOMPARE(item->role(), QAccessible::ListItem);
        QCOMPARE(item->text(QAccessible::Name), name);
        QCOMPARE(item->text(QAccessible::Description), description);
        QCOMPARE(iface->indexOfChild(item), 1);
        QCOMPARE(item->parent(), iface);
        QVERIFY(item->state().focusable);
        QVERIFY(item->state().selectable);
        // The list is the window's only widget and so has the focus: on its newest message.
        QVERIFY(list->hasFocus());
        QVERIFY(item->state().focused);
        QVERIFY(!iface->child(0)->state().focused);
        QVERIFY(!item->rect().isEmpty());
        // Asked again, the same item: made once and kept by the message id.
        QCOMPARE(iface->child(1), item);
        QCOMPARE(childNames(item), parts);
        // Each part must be a button with an action interface, so a screen reader can press it.
        for (int i = 0; i < item->childCount(); ++i) {
            QCOMPARE(item->child(i)->role(), QAccessible::Button);
            QCOMPARE(item->indexOfChild(item->child(i)), i);
            QVERIFY(item->child(i)->actionInterface());
        }
    }

    // Changes a message in the store, then checks that its item reads the new text and reactions,
    // and that removing an earlier message shifts the items down.
    void aChangedMessageReadsItsNewValue()
    {
        ViewFixture f;
        auto store = f.makeStore();
        ScreenReader reader;
        store->setMessages({message("m0", "Davor"), message("m1", "Hallo")});
        ListPtr list(new MessageListView(*store));
        list->resize(600, 700);
        list->show();
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(list.get());
        // No parts before the edit, so the reaction part checked later comes from the edit.
        QCOMPARE(iface->child(1)->childCount(), 0);
        ZorvikMessage edited = message("m1", "Hallo zusammen");
        edited.reactions = QList<ZorvikReaction>{{QStringLiteral("🎉"), 3, false, std::nullopt}};
        store->editMessages([&](QList<ZorvikMessage>& messages) { messages[1] = edited; });
        // The store change can reach the list later, so the test waits on the list's own copy of
        // the message, not on the store.
        QVERIFY(waitUntil([&] { return list->messageAt(1).content == edited.content; }));
        QAccessibleInterface* item = iface->child(1);
        QCOMPARE(item->text(QAccessible::Name), "Jonas, " + time() + ", Hallo zusammen");
        QCOMPARE(childNames(item), QStringList{"🎉 3"});
        // Gone with its message.
        store->editMessages([&](QList<ZorvikMessage>& messages) { messages.removeAt(0); });
        // Waits for the row to go from the list before counting items, for the same reason.
        QVERIFY(waitUntil([&] { return list->rowCount() == 1; }));
        QCOMPARE(iface->childCount(), 1);
        // m1 has moved from child 1 to child 0.
        QCOMPARE(iface->child(0)->text(QAccessible::Name), "Jonas, " + time() + ", Hallo zusammen");
    }

    void arrowsMoveTheMarkAndTheReaderFollows()
    {
        ScreenReader reader;
        FocusedStream s;
        QVERIFY(s.open());
        MessageListView& list = *s.list;
        // Index of the newest row.
        const qsizetype last = list.rowCount() - 1;
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&list);
        // The rows follow any other children, so item i is child offset + i. Here offset is the
        // count of those children, not an assumed 0.
        const int offset = iface->childCount() - int(list.rowCount()); // the older-messages button
        const auto nameOf = [&](qsizetype row) {
            return iface->child(offset + int(row))->text(QAccessible::Name);
        };
        // Tab lands on the newest message in view, and the reader hears it.
        QCOMPARE(list.focusedRow(), last);
        // The focus event may reach the reader only after the event loop has run, so this check
        // retries.
        QTRY_COMPARE(reader.lastFocus(), nameOf(last));
        QAccessibleInterface* focused = iface->focusChild();
        QVERIFY(focused);
        QCOMPARE(focused->role(), QAccessible::ListItem);
        QVERIFY(focused->state().focused);
        QVERIFY(focused->state().selected);

        // focused is the item for the newest row. Still holding it, the test checks that it lost
        // the focused state once Up moved the mark.
        QTest::keyClick(&list, Qt::Key_Up);
        QCOMPARE(list.focusedRow(), last - 1);
        QCOMPARE(reader.lastFocus(), nameOf(last - 1));
        QVERIFY(!focused->state().focused);
        QVERIFY(iface->focusChild()->state().focused);

        QTest::keyClick(&list, Qt::Key_Home);
        QCOMPARE(list.focusedRow(), 0);
        QCOMPARE(reader.lastFocus(), nameOf(0));
        QVERIFY(!list.rowRect(0).isEmpty()); // scrolled into view
        QVERIFY(!iface->focusChild()->state().offscreen);

        // From row 0, PageDown must move more than one row and keep the new row in view.
        QTest::keyClick(&list, Qt::Key_PageDown);
        const qsizetype paged = list.focusedRow();
        QVERIFY(paged > 1);
        QVERIFY(!list.rowRect(paged).isEmpty());
        QTest::keyClick(&list, Qt::Key_Down);
        QCOMPARE(list.focusedRow(), paged + 1);

        QTest::keyClick(&list, Qt::Key_End);
        QCOMPARE(list.focusedRow(), last);
        QVERIFY(!list.rowRect(last).isEmpty());
        // Down on the newest row stays there rather than wrapping.
        QTest::keyClick(&list, Qt::Key_Down);
        QCOMPARE(list.focusedRow(), last);
    }

    // content finds the message row, and an empty content means the demo's poll row. pressed is
    // the index of the part that Space presses.
    void tabWalksThroughAMessagesParts_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QStringList>("parts");
        QTest::addColumn<int>("pressed");

        QTest::newRow("poll") << QString()
                              << QStringList{"Käsekuchen, 2 Stimmen", "Apfelstrudel, 1 Stimme",
                                             "Schwarzwälder Kirschtorte, 2 Stimmen"}
                              << 1;
        QTest::newRow("reactions") << QStringLiteral("Klar, ich stell es gleich in #rezepte.")
                                   << QStringList{"👍 2", "❤️ 1"} << 0;
        QTest::newRow("picture") << QStringLiteral("Schaut mal, mein erster Latte-Art-Versuch 😅")
                                 << QStringList{"Bild latte.png"} << 0;
    }

    void tabWalksThroughAMessagesParts()
    {
        QFETCH(QString, content);
        QFETCH(QStringList, parts);
        QFETCH(int, pressed);
        ScreenReader reader;
        FocusedStream s;
        QVERIFY(s.open());
        MessageListView& list = *s.list;
        ZorvikStore& store = *s.store;
        // The poll message is found by having a poll, since its content is empty.
        const qsizetype row =
            content.isEmpty() ? indexWhere(store, [](const ZorvikMessage& m) { return m.poll.has_value(); })
                              : indexOfContent(store, content);
        QVERIFY(row >= 0);
        // The focus starts on the newest row, so Up moves it back until it reaches the target row.
        while (list.focusedRow() > row)
            QTest::keyClick(&list, Qt::Key_Up);
        QCOMPARE(list.focusedRow(), row);

        QStringList walked;
        // One Tab per part: the focus must stay in the list with a part marked, and each step must
        // be heard as a button.
        for (qsizetype i = 0; i < parts.size(); ++i) {
            QTest::keyClick(&list, Qt::Key_Tab);
            QVERIFY(list.hasFocus());
            QVERIFY(list.focusedPart());
            walked.append(reader.lastFocus());
            QCOMPARE(reader.events.constLast().role, QAccessible::Button);
        }
        QCOMPARE(walked, parts);
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&list);
        QVERIFY(iface->focusChild()->state().focused);
        QCOMPARE(iface->focusChild()->text(QAccessible::Name), parts.constLast());

        // Back to the part to press, then Space acts as a click does.
        for (qsizetype i = parts.size() - 1; i > pressed; --i)
            QTest::keyClick(&list, Qt::Key_Backtab);
        QCOMPARE(reader.lastFocus(), parts.at(pressed));
        // Copied before the press, because pressing changes the stored message.
        const ZorvikMessage before = store.messages().at(row);
        QTest::keyClick(&list, Qt::Key_Space);
        // A poll option becomes voted, and a reaction becomes the reader's own; a picture instead
        // sets the lightbox to its URL.
        if (before.poll) {
            QVERIFY(waitUntil([&] { return store.messages().at(row).poll->options.at(pressed).voted; }));
        } else if (before.reactions) {
            QVERIFY(waitUntil([&] { return store.messages().at(row).reactions->at(pressed).me; }));
        }
        if (before.poll || before.reactions) {
            // The mark stays on what was pressed, and the reader hears its new count.
            QVERIFY(list.focusedPart());
            QCOMPARE(list.partsOf(row).indexOf(*list.focusedPart()), pressed);
            QCOMPARE(reader.lastFocus(), iface->focusChild()->text(QAccessible::Name));
            // The count has changed, so the name heard now differs from the one first walked.
            QVERIFY(reader.lastFocus() != parts.at(pressed));
        } else {
            QCOMPARE(store.lightboxUrl(), std::optional<QString>(before.attachments->at(pressed).url));
        }

        // Shift+Tab before the first part is the message itself; Tab after the last leaves the list.
        if (!before.poll && !before.reactions) {
            QTest::keyClick(&list, Qt::Key_Backtab);
            QVERIFY(list.hasFocus());
            QVERIFY(!list.focusedPart());
            QCOMPARE(reader.lastFocus(), iface->focusChild()->text(QAccessible::Name));
            QTest::keyClick(&list, Qt::Key_Tab);
        }
        // Tabs from the current part to the last. For the poll, pressed = 1 with three parts gives
        // one Tab; for the picture (part 0 of 1) none. With no marked part, i starts at -1, so one
        // extra Tab first reaches part 0.
        for (qsizetype i = list.focusedPart() ? list.partsOf(row).indexOf(*list.focusedPart()) : -1;
             i < parts.size() - 1; ++i)
            QTest::keyClick(&list, Qt::Key_Tab);
        // One more Tab past the last part moves the focus out of the list.
        QTest::keyClick(&list, Qt::Key_Tab);
        QVERIFY(!list.hasFocus());
    }

    // A single file attachment: the first Tab reaches its open button, and Return asks the desktop
    // to open the attachment's full URL.
    void openIsPressedFromTheKeyboard()
    {
        ViewFixture f;
        auto store = f.makeStore();
        ZorvikMessage files = message("m1", "Anbei");
        files.attachments =
            QList<ZorvikAttachment>{attachment(QStringLiteral("plan.pdf"), QStringLiteral("file"))};
        store->setMessages({files});
        ListPtr list(new MessageListView(*store));
        list->resize(600, 400);
        list->show();
        QVERIFY(QTest::qWaitForWindowActive(list.get()));
        list->setFocus(Qt::TabFocusReason);
        OpenedUrls urls;
        // Catches http URLs in OpenedUrls instead of launching anything, so the compare below only
        // passes if the full URL uses http.
        QDesktopServices::setUrlHandler(QStringLiteral("http"), &urls, "open");
        QTest::keyClick(list.get(), Qt::Key_Tab);
        // The first part of this row is the open button of attachment 0.
        QCOMPARE(list->focusedPart(), std::optional<RowHit>(RowHit{RowHit::Kind::openButton, 0}));
        QCOMPARE(QAccessible::queryAccessibleInterface(list.get())->focusChild()->text(QAccessible::Name),
                 QStringLiteral("Öffnen"));
        QTest::keyClick(list.get(), Qt::Key_Return);
        // Removed straight away, because urls is destroyed at the end of this function.
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        QCOMPARE(urls.opened, QList<QUrl>{*files.attachments->at(0).fullUrl(store->endpoints().apiBase)});
        // Escape takes the mark back to the message.
        QTest::keyClick(list.get(), Qt::Key_Escape);
        QVERIFY(!list->focusedPart());
        QVERIFY(list->hasFocus());
    }

    // Sending a new message must not move the mark, change what the reader last heard, or add any
    // focus event.
    void aNewMessageLeavesTheFocusWhereItIs()
    {
        ScreenReader reader;
        FocusedStream s;
        QVERIFY(s.open());
        MessageListView& list = *s.list;
        // Moves off the newest row, so the new message arrives as a row after the mark.
        QTest::keyClick(&list, Qt::Key_Up);
        // Lets the focus event for that move reach the reader before the baseline is recorded.
        QCoreApplication::processEvents();
        const qsizetype row = list.focusedRow();
        const QString id = list.messageAt(row).id;
        const QString heard = reader.lastFocus();
        // The number of focus events so far; sending must add none.
        const qsizetype focusEvents =
            std::count_if(reader.events.cbegin(), reader.events.cend(),
                          [](const HeardEvent& e) { return e.type == QAccessible::Focus; });

        const qsizetype count = list.rowCount();
        s.store->setComposerText(QStringLiteral("Bin gleich da"));
        QCoro::waitFor(s.store->sendOrEditMessage());
        QVERIFY(waitUntil([&] { return list.rowCount() == count + 1; }));
        QCOMPARE(list.focusedRow(), row);
        QCOMPARE(list.messageAt(list.focusedRow()).id, id);
        QCOMPARE(reader.lastFocus(), heard);
        QCOMPARE(std::count_if(reader.events.cbegin(), reader.events.cend(),
                               [](const HeardEvent& e) { return e.type == QAccessible::Focus; }),
                 focusEvents);
    }

    // Both keyboard ways of opening a context menu are tested: the menu key and Shift+F10.
    void menuKeyOpensTheFocusedMessagesMenu_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("menu key") << int(Qt::Key_Menu) << int(Qt::NoModifier);
        QTest::newRow("Shift+F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier);
    }

    // Two Ups put the mark on an older message, so the menu must belong to the focused row and not
    // to the newest one.
    void menuKeyOpensTheFocusedMessagesMenu()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        FocusedStream s;
        QVERIFY(s.open());
        MessageListView& list = *s.list;
        QTest::keyClick(&list, Qt::Key_Up);
        QTest::keyClick(&list, Qt::Key_Up);
        const QString content = list.messageAt(list.focusedRow()).content;
        QTest::keyClick(&list, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        MessageContextMenu* menu = nullptr;
        // The menu may appear only after events are processed, so the test polls the list's
        // children for a visible one.
        QVERIFY(waitUntil([&] {
            for (MessageContextMenu* m : list.findChildren<MessageContextMenu*>()) {
                if (m->isVisible())
                    menu = m;
            }
            return menu != nullptr;
        }));
        // A menu opened from the keyboard must start with an item selected.
        QVERIFY(menu->activeAction());
        for (QAction* action : menu->actions()) {
            if (action->text() == QStringLiteral("Text kopieren"))
                action->trigger();
        }
        menu->close();
        // The text copied through "Text kopieren" must be the focused message's content.
        QCOMPARE(QApplication::clipboard()->text(), content);
    }

    // One row per theme, named by its title.
    void focusMarkShowsInEveryTheme_data()
    {
        QTest::addColumn<ZorvikTheme>("theme");
        for (const ZorvikTheme theme : ZorvikTheme::allCases())
            QTest::newRow(qPrintable(theme.title())) << theme;
    }

    // Checks that the focus mark stands out from the stage colour in each theme and disappears
    // once focus is lost.
    void focusMarkShowsInEveryTheme()
    {
        QFETCH(ZorvikTheme, theme);
        FocusedStream s;
        QVERIFY(s.open());
        MessageListView& list = *s.list;
        applyWidgetTheme(s.view.get(), theme);
        QTest::keyClick(&list, Qt::Key_Up);
        const QRect row = list.rowRect(list.focusedRow());
        QVERIFY(!row.isEmpty());
        // The mark runs just left of the row, where nothing else is drawn.
        const QImage shown = list.viewport()->grab().toImage();
        // The pixel 6 pixels left of the row, at its vertical middle.
        const QColor mark = shown.pixelColor(row.left() - 6, row.center().y());
        const QColor stage = theme.bgStage();
        // Sum of the channel differences. For example, a mark of (200,100,50) on a stage of
        // (30,30,30) gives 170+70+20 = 260, which passes the test of more than 90.
        const int distance = qAbs(mark.red() - stage.red()) + qAbs(mark.green() - stage.green()) +
                             qAbs(mark.blue() - stage.blue());
        QVERIFY2(distance > 90, qPrintable(mark.name() + " on " + stage.name()));
        list.clearFocus();
        // Repainting after focus loss can lag, so this retries until the same pixel equals the
        // stage colour exactly.
        QTRY_COMPARE(list.viewport()->grab().toImage().pixelColor(row.left() - 6, row.center().y()), stage);
    }
};

QTEST_MAIN(tst_StreamAccess)
#include "tst_streamaccess.moc"
