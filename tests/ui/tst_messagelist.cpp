// The message list keeps what the keyboard and a screen reader reach in step with what is there: the
// focus never goes to a control out of view, a menu ends with its message, every row is an item of its
// own, items go with their messages whether or not a reader listens, and the tree of the running
// application agrees with itself from every side.
#include "ShellFixture.h"
#include "StreamTestKit.h"
#include "ui/conversation/MessageContextMenu.h"
#include "ui/conversation/MessageRowNativeView.h"
#include "ui/shell/app/ZorvikNativeAppDelegate.h"
#include "ui/shell/app/ZorvikRootView.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSet>

using namespace zorvik::test;

namespace {

ZorvikMessage message(const QString& id, const QString& content)
{
    ZorvikMessage m;
    m.id = id;
    m.channel_id = allgemein;
    m.author.id = QStringLiteral("u_jonas");
    m.author.username = QStringLiteral("jonas");
    m.author.display_name = QStringLiteral("Jonas");
    m.content = content;
    m.created_at = 1'700'000'000'000;
    return m;
}

QString nameOf(const QString& content)
{
    return QStringLiteral("Jonas, ") + MessageRowNativeView::timeText(1'700'000'000'000) +
           QStringLiteral(", ") + content;
}

QByteArray updatedEvent(const QString& id, const QString& content)
{
    const QJsonObject author{{QStringLiteral("id"), QStringLiteral("u_jonas")},
                             {QStringLiteral("username"), QStringLiteral("jonas")},
                             {QStringLiteral("display_name"), QStringLiteral("Jonas")}};
    const QJsonObject m{{QStringLiteral("id"), id},
                        {QStringLiteral("channel_id"), allgemein},
                        {QStringLiteral("author"), author},
                        {QStringLiteral("content"), content},
                        {QStringLiteral("created_at"), 1'700'000'000'000LL}};
    return QJsonDocument(QJsonObject{{QStringLiteral("type"), QStringLiteral("message_updated")},
                                     {QStringLiteral("message"), m}})
        .toJson(QJsonDocument::Compact);
}

QByteArray deletedEvent(const QString& id)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("type"), QStringLiteral("message_deleted")},
                                     {QStringLiteral("message_id"), id}})
        .toJson(QJsonDocument::Compact);
}

ListPtr showList(ZorvikStore& store)
{
    ListPtr list(new MessageListView(store));
    list->resize(600, 500);
    list->show();
    if (!QTest::qWaitForWindowActive(list.get()))
        return nullptr;
    return list;
}

// Some part of the widget is on screen.
bool inSight(QWidget* widget)
{
    return widget && widget->isVisible() && !widget->visibleRegion().isEmpty();
}

MessageContextMenu* openMenu(MessageListView& list)
{
    MessageContextMenu* menu = nullptr;
    waitUntil([&] {
        for (MessageContextMenu* m : list.findChildren<MessageContextMenu*>()) {
            if (m->isVisible())
                menu = m;
        }
        return menu != nullptr;
    });
    return menu;
}

QAction* entry(QMenu& menu, const QString& text)
{
    for (QAction* action : menu.actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

QString describe(QAccessibleInterface* node)
{
    if (!node)
        return QStringLiteral("(none)");
    const QObject* object = node->object();
    return QStringLiteral("%1 \"%2\" %3")
        .arg(int(node->role()))
        .arg(node->text(QAccessible::Name).left(40),
             object ? QString::fromLatin1(object->metaObject()->className()) : QString());
}

// Every child names its parent, which gives back its index and finds it there again; nothing is reached
// twice.
void checkTree(QAccessibleInterface* node, const QString& path, QSet<QAccessibleInterface*>& seen,
               QStringList& faults)
{
    if (seen.contains(node)) {
        faults.append(path + QStringLiteral(": reached twice"));
        return;
    }
    seen.insert(node);
    for (int i = 0; i < node->childCount(); ++i) {
        QAccessibleInterface* child = node->child(i);
        const QString at =
            path + QStringLiteral(" / ") + QString::number(i) + QLatin1Char(' ') + describe(child);
        if (!child) {
            faults.append(at + QStringLiteral(": missing"));
            continue;
        }
        if (child->parent() != node)
            faults.append(at + QStringLiteral(": parent ") + describe(child->parent()));
        if (const int index = node->indexOfChild(child); index != i)
            faults.append(at + QStringLiteral(": index ") + QString::number(index));
        checkTree(child, at, seen, faults);
    }
}

} // namespace

class tst_MessageList : public QObject, private ShellFixture
{
    Q_OBJECT
private Q_SLOTS:
    // Only the tree test starts the shell; this also ends it when a check there fails.
    void cleanup() { tearDownShell(); }

    void theKeyboardNeverLandsOnTheOlderButtonOutOfView()
    {
        ViewFixture f;
        auto store = onlineStore(f);
        openChannel(*store, allgemein);
        QVERIFY(store->hasMoreMessages());
        StreamPtr view = showStream(*store);
        QVERIFY(view);
        MessageListView& list = *view->list();
        QVERIFY(waitUntil([&] { return !list.isScrollAnimating(); }));
        view->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(view.get()));
        QPushButton* older = list.olderButton();
        QVERIFY(older->isVisibleTo(&list));
        QVERIFY(!inSight(older)); // far above, at the top of the history

        // Tab past the newest message's parts goes on to the composer, not up to the button.
        list.setFocus(Qt::TabFocusReason);
        for (int i = 0; i < 12 && list.hasFocus(); ++i)
            QTest::keyClick(&list, Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() != older);
        QVERIFY(inSight(QApplication::focusWidget()));

        // Shift+Tab from the composer comes back to the list.
        QLineEdit* field = view->composer()->field();
        field->setFocus(Qt::TabFocusReason);
        for (int i = 0; i < 6 && view->composer()->isAncestorOf(QApplication::focusWidget()); ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), &list);

        // At the top of the list the button is in view, and Tab reaches it after the first message.
        QTest::keyClick(&list, Qt::Key_Home);
        QVERIFY(inSight(older));
        for (int i = 0; i < 12 && list.hasFocus(); ++i)
            QTest::keyClick(&list, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), older);

        // Space loads the page in above the view, the button with it: the list takes the keyboard back,
        // its mark on a message in view.
        const qsizetype rows = list.rowCount();
        QTest::keyClick(older, Qt::Key_Space);
        QVERIFY(waitUntil([&] { return list.rowCount() > rows; }));
        QVERIFY(!inSight(older));
        QCOMPARE(QApplication::focusWidget(), &list);
        QVERIFY(list.focusedRow() >= 0);
        QVERIFY(!list.rowRect(list.focusedRow()).isEmpty());
    }

    void aMenuClosesWithItsMessage_data()
    {
        QTest::addColumn<bool>("itsMessage");
        QTest::newRow("its message deleted") << true;
        QTest::newRow("another message deleted") << false;
    }

    void aMenuClosesWithItsMessage()
    {
        QFETCH(bool, itsMessage);
        ViewFixture f;
        auto store = onlineStore(f);
        openChannel(*store, rezepte);
        StreamPtr view = showStream(*store);
        QVERIFY(view);
        MessageListView& list = *view->list();
        view->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(view.get()));
        const ZorvikMessage own = store->messages().first();
        const ZorvikMessage other = store->messages().last();

        // The menu of Anna's own message, from the keyboard.
        list.setFocus(Qt::TabFocusReason);
        QTest::keyClick(&list, Qt::Key_Home);
        QTest::keyClick(&list, Qt::Key_Menu);
        QPointer<MessageContextMenu> menu = openMenu(list);
        QVERIFY(menu);
        QVERIFY(entry(*menu, QStringLiteral("Bearbeiten")));

        // Anna's second session deletes it, or Jonas's message (she hosts the server).
        auto elsewhere = onlineStore(f);
        const QString gone = itsMessage ? own.id : other.id;
        QCoro::waitFor(elsewhere->deleteMessage(gone));
        QVERIFY(waitUntil([&] { return list.indexOfId(gone) < 0; }));
        if (itsMessage) {
            QTRY_VERIFY(!menu);
            // Nothing acts on the deleted message.
            QVERIFY(!store->replyTarget());
            QVERIFY(!store->editingTarget());
            QVERIFY(f.server.requestsTo(QStringLiteral("PATCH"), QStringLiteral("/api/messages/") + own.id)
                        .isEmpty());
        } else {
            QTest::qWait(100);
            QVERIFY(menu && menu->isVisible());
            menu->close();
        }
    }

    void theComposerLeavesEditModeWhenItsMessageGoes()
    {
        ViewFixture f;
        auto store = onlineStore(f);
        openChannel(*store, rezepte);
        StreamPtr view = showStream(*store);
        QVERIFY(view);
        MessageListView& list = *view->list();
        view->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(view.get()));
        const ZorvikMessage own = store->messages().first();
        list.setFocus(Qt::TabFocusReason);
        QTest::keyClick(&list, Qt::Key_Home);
        QTest::keyClick(&list, Qt::Key_Menu);
        MessageContextMenu* menu = openMenu(list);
        QVERIFY(menu);
        entry(*menu, QStringLiteral("Bearbeiten"))->trigger();
        menu->close();
        QLineEdit* field = view->composer()->field();
        QTRY_COMPARE(QApplication::focusWidget(), field);
        QTest::keyClicks(field, QStringLiteral(" (neu)"));
        QCOMPARE(store->editingTarget()->id, own.id);
        QVERIFY(view->composer()->banner()->isVisible());

        auto elsewhere = onlineStore(f);
        QCoro::waitFor(elsewhere->deleteMessage(own.id));
        QVERIFY(waitUntil([&] { return !store->editingTarget(); }));
        // The banner goes; what was typed stays in the field.
        QVERIFY(!view->composer()->banner()->isVisible());
        QCOMPARE(field->text(), own.content + QStringLiteral(" (neu)"));
        QCOMPARE(store->composerText(), field->text());
    }

    void eachRowOfOneIdIsAnItemOfItsOwn()
    {
        ViewFixture f;
        auto store = f.makeStore();
        // A faulty page: the same id twice.
        store->setMessages({message("m1", "Erste"), message("m1", "Zweite"), message("m2", "Dritte")});
        ListPtr list = showList(*store);
        QVERIFY(list);
        QVERIFY(list->hasFocus());
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(list.get());
        QCOMPARE(iface->childCount(), 3);
        QAccessibleInterface* first = iface->child(0);
        QAccessibleInterface* second = iface->child(1);
        QVERIFY(first != second);
        QCOMPARE(first->text(QAccessible::Name), nameOf(QStringLiteral("Erste")));
        QCOMPARE(second->text(QAccessible::Name), nameOf(QStringLiteral("Zweite")));
        QCOMPARE(iface->indexOfChild(first), 0);
        QCOMPARE(iface->indexOfChild(second), 1);

        // The keyboard mark on the second: that item, and only that one, has the focus.
        list->setFocusedRow(1);
        QVERIFY(second->state().focused);
        QVERIFY(!first->state().focused);
        QCOMPARE(iface->focusChild(), second);

        // An edit of the first (the first of its id) keeps the two apart.
        store->handleWsEvent(updatedEvent(QStringLiteral("m1"), QStringLiteral("Erste, bearbeitet")));
        QCOMPARE(iface->child(0)->text(QAccessible::Name), nameOf(QStringLiteral("Erste, bearbeitet")));
        QCOMPARE(iface->child(1)->text(QAccessible::Name), nameOf(QStringLiteral("Zweite")));
        QVERIFY(iface->child(0) != iface->child(1));
    }

    void itemsGoWithTheirMessagesWithoutAReader()
    {
        ViewFixture f;
        auto store = f.makeStore();
        store->setMessages({message("m0", "Davor"), message("m1", "Hallo")});
        ListPtr list = showList(*store);
        QVERIFY(list);
        // What a reader asked for before it went away.
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(list.get());
        const QAccessible::Id before = QAccessible::uniqueId(iface->child(0));
        const QAccessible::Id hello = QAccessible::uniqueId(iface->child(1));
        QVERIFY(!QAccessible::isActive());

        store->handleWsEvent(updatedEvent(QStringLiteral("m1"), QStringLiteral("Hallo zusammen")));
        QCOMPARE(list->messageAt(1).content, QStringLiteral("Hallo zusammen"));
        QVERIFY(!QAccessible::accessibleInterface(hello));
        store->handleWsEvent(deletedEvent(QStringLiteral("m0")));
        QCOMPARE(list->rowCount(), 1);
        QVERIFY(!QAccessible::accessibleInterface(before));
        store->setMessages({message("m2", "Neu")});
        QVERIFY(waitUntil([&] { return list->rowCount() == 1 && list->messageAt(0).id == "m2"; }));

        // A reader coming back finds the list as it is.
        QCOMPARE(iface->childCount(), 1);
        QCOMPARE(iface->child(0)->text(QAccessible::Name), nameOf(QStringLiteral("Neu")));
    }

    void theTreeAgreesFromEverySide()
    {
        setUpShell();
        m_store = m_fixture->makeStore();
        QCoro::waitFor(m_store->login(QStringLiteral("anna"), m_fixture->server.demoPassword()));
        QVERIFY(waitUntil([&] { return m_store->connectionOnline(); }));
        startDelegate();
        QVERIFY(QTest::qWaitForWindowActive(m_delegate->window()));
        QVERIFY(waitUntil(
            [&] { return m_delegate->rootView()->content() == ZorvikRootView::Content::workspace; }));
        m_store->setActiveServerId(kaffeeklatsch);
        m_store->setActiveChannelId(allgemein);
        m_store->setMainArea(MainArea::chat);
        QCoro::waitFor(m_store->loadMessages(allgemein, false));
        QVERIFY(m_store->hasMoreMessages());
        MessageListView* list = nullptr;
        QVERIFY(waitUntil([&] {
            list = m_delegate->window()->findChild<MessageListView*>();
            return list && list->isVisible() && list->rowCount() > 0 && list->olderButton()->isVisible();
        }));

        // The message menu open from the keyboard, with its reactions submenu.
        list->setFocus(Qt::TabFocusReason);
        QTest::keyClick(list, Qt::Key_Menu);
        MessageContextMenu* menu = openMenu(*list);
        QVERIFY(menu);
        QAction* react = entry(*menu, QStringLiteral("Reagieren"));
        menu->setActiveAction(react);
        QTest::keyClick(menu, Qt::Key_Right);
        QTRY_VERIFY(react->menu()->isVisible());

        QAccessibleInterface* application = QAccessible::queryAccessibleInterface(qApp);
        QSet<QAccessibleInterface*> seen;
        QStringList faults;
        checkTree(application, QStringLiteral("application"), seen, faults);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        // The walk found the list's button and the submenu's entries.
        QVERIFY(seen.contains(QAccessible::queryAccessibleInterface(list->olderButton())));
        QVERIFY(seen.contains(QAccessible::queryAccessibleInterface(react->menu())));

        react->menu()->close();
        menu->close();
    }
};

QTEST_MAIN(tst_MessageList)
#include "tst_messagelist.moc"
