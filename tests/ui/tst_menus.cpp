// The message and server menus: drawn in the theme of the view they open from, the destructive
// entry in red, the quick reactions in colour, and every open popup (menus, a picker's list) with
// its items in the tree a screen reader reads.
#include "TestSupport.h"
#include "ViewFixture.h"
#include "ui/conversation/MessageContextMenu.h"
#include "ui/kit/ChoicePicker.h"
#include "ui/navigation/ServerMenu.h"
#include "ui/shell/app/ApplicationAccessible.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QTest>

#include <functional>
#include <memory>

using namespace zorvik::test;

namespace {

// The author of ownMessage and the user init sets as the store's own share this id, so the message
// menu opens on a message written by the current user.
const QString annaId = QStringLiteral("usr_anna");

// Builds the smallest message the menu needs: only id, channel, author and content are set, and
// the author carries annaId.
ZorvikMessage ownMessage()
{
    ZorvikMessage msg;
    msg.id = u"msg_1"_qs;
    msg.channel_id = u"ch_1"_qs;
    msg.author.id = annaId;
    msg.author.username = u"anna"_qs;
    msg.content = u"Hallo"_qs;
    return msg;
}

// The menu a row of the table opens, parented to the view it opens from.
using MenuMaker = std::function<QMenu*(ZorvikStore&, QWidget* host)>;

// Adapts MessageContextMenu to MenuMaker: each call builds a new menu for ownMessage, parented to
// the given host.
QMenu* messageMenu(ZorvikStore& store, QWidget* host)
{
    return new MessageContextMenu(store, ownMessage(), host);
}

// Two plain entries, a separator and one destructive entry; openMenusAreInTheAccessibilityTree
// expects exactly these three texts in this order, and destructiveEntriesAreRed looks up the last
// one.
QMenu* serverMenu(ZorvikStore&, QWidget* host)
{
    auto* menu = new ServerMenu(host);
    menu->addAction(u"Einladung kopieren"_qs);
    menu->addAction(u"Kanal erstellen …"_qs);
    menu->addSeparator();
    menu->addDestructiveAction(u"Server verlassen"_qs);
    return menu;
}

// Searches only the menu's own actions by exact text, so an entry inside a submenu is never found
// here; returns the first match, or nullptr when none matches.
QAction* actionTitled(const QMenu& menu, const QString& text)
{
    for (QAction* action : menu.actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

// Weighted sum of the channels with the Rec. 709 weights, taken on the stored values without
// linearising: black gives 0, white 1, pure red 0.2126, pure green 0.7152.
double luminance(const QColor& c)
{
    return 0.2126 * c.redF() + 0.7152 * c.greenF() + 0.0722 * c.blueF();
}

// Whether some pixel in the area is a strong red (red well above green and blue).
bool hasRed(const QImage& image, const QRect& area)
{
    // Both bounds are inclusive because QRect's bottom() and right() are the last row and column
    // inside the rect; the scan stops at the first matching pixel. For example, (200, 60, 60)
    // counts and (200, 120, 60) does not.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 170 && c.green() < 110 && c.blue() < 110)
                return true;
        }
    }
    return false;
}

} // namespace

// Lets QTest::addColumn and QFETCH store a std::function in the data rows.
Q_DECLARE_METATYPE(MenuMaker)

class MenusTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before every test function and every data row, so each one gets a fresh fixture and
    // store, with anna set as the current user.
    void init()
    {
        m_fixture = std::make_unique<ViewFixture>();
        m_store = m_fixture->makeStore();
        ZorvikUser me;
        me.id = annaId;
        me.username = u"anna"_qs;
        m_store->setMe(me);
    }
    // The host goes first so the views and menus under it are deleted while the store they were
    // built with still exists; the store then goes before the fixture that made it.
    void cleanup()
    {
        m_host.reset();
        m_store.reset();
        m_fixture.reset();
    }

    // Two themes times three menus gives six rows, named from the theme's raw value, e.g. "<raw>
    // reactions".
    void menusFollowTheTheme_data()
    {
        QTest::addColumn<ZorvikTheme>("theme");
        QTest::addColumn<MenuMaker>("make");
        QTest::addColumn<bool>("reactions"); // the submenu of the message menu
        for (const ZorvikTheme& theme :
             {ZorvikTheme(ZorvikTheme::graphite), ZorvikTheme(ZorvikTheme::paper)}) {
            const QByteArray name = theme.rawValue().toUtf8();
            QTest::newRow(name + " message") << theme << MenuMaker(messageMenu) << false;
            QTest::newRow(name + " reactions") << theme << MenuMaker(messageMenu) << true;
            QTest::newRow(name + " server") << theme << MenuMaker(serverMenu) << false;
        }
    }
    // openOn replaces m_host on every call, so the menu checked here is the only one open.
    void menusFollowTheTheme()
    {
        QFETCH(ZorvikTheme, theme);
        QFETCH(MenuMaker, make);
        QFETCH(bool, reactions);
        QMenu* menu = openOn(theme, make);
        // In the reactions row the submenu is popped up on its own at a fixed screen point and the
        // checks below run on it instead of on the parent menu.
        if (reactions) {
            QAction* react = actionTitled(*menu, u"Reagieren"_qs);
            QVERIFY(react && react->menu());
            menu = react->menu();
            menu->popup(QPoint(400, 100));
            QVERIFY(QTest::qWaitForWindowExposed(menu));
        }
        const QImage shot = menu->grab().toImage();
        // The file name joins "menu-", the menu's objectName, "-reactions-" or "-", and the
        // theme's raw value.
        saveScreenshot(*menu, u"menu-"_qs + menu->objectName() + (reactions ? u"-reactions-"_qs : u"-"_qs) +
                                  theme.rawValue());
        // Beside the items' text, half way down the right edge: the menu's own background.
        const QColor background = shot.pixelColor(shot.width() - 6, shot.height() / 2);
        const QColor stage = theme.bgStage();
        // Only the dark or light side is compared, with 0.5 as the split: a background of 0.12
        // against a stage of 0.08 passes, while a background of 0.95 in a dark theme fails and
        // prints the sampled colour.
        QVERIFY2((luminance(background) < 0.5) == (luminance(stage) < 0.5), qPrintable(background.name()));
    }

    // The destructive entry of each menu is looked up by its text.
    void destructiveEntriesAreRed_data()
    {
        QTest::addColumn<MenuMaker>("make");
        QTest::addColumn<QString>("entry");
        QTest::newRow("message menu") << MenuMaker(messageMenu) << u"Löschen"_qs;
        QTest::newRow("server menu") << MenuMaker(serverMenu) << u"Server verlassen"_qs;
    }
    void destructiveEntriesAreRed()
    {
        QFETCH(MenuMaker, make);
        QFETCH(QString, entry);
        QMenu* menu = openOn(ZorvikTheme(ZorvikTheme::graphite), make);
        QAction* destructive = actionTitled(*menu, entry);
        QVERIFY(destructive);
        // Checks both the flag on the action and, below, that the entry is actually painted red.
        QVERIFY(ActionMenu::isDestructive(destructive));
        const QImage shot = menu->grab().toImage();
        // actionGeometry is in the menu's own coordinates, which match the grabbed image because
        // the grab captures the whole widget from its origin.
        QVERIFY(hasRed(shot, menu->actionGeometry(destructive)));
        // The other entries are not.
        QVERIFY(!hasRed(shot, menu->actionGeometry(menu->actions().first())));
    }

    // The entry at index 1 of reactionEmoji() must be at least 24 pixels tall and must contain
    // strong red pixels, which text drawn in a single foreground colour in the graphite theme does
    // not produce.
    void reactionsAreColourEmojiAtAReadableSize()
    {
        QMenu* menu = openOn(ZorvikTheme(ZorvikTheme::graphite), messageMenu);
        QMenu* reactions = actionTitled(*menu, u"Reagieren"_qs)->menu();
        reactions->popup(QPoint(400, 100));
        QVERIFY(QTest::qWaitForWindowExposed(reactions));
        QAction* heart = actionTitled(*reactions, MessageContextMenu::reactionEmoji().at(1));
        QVERIFY(heart);
        const QRect item = reactions->actionGeometry(heart);
        QVERIFY2(item.height() >= 24, qPrintable(QString::number(item.height())));
        QVERIFY(hasRed(reactions->grab().toImage(), item));
    }

    // The expected names are listed in menu order, without separators, which the test skips.
    void openMenusAreInTheAccessibilityTree_data()
    {
        QTest::addColumn<MenuMaker>("make");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("message menu")
            << MenuMaker(messageMenu) << QStringList{u"Antworten"_qs,     u"Reagieren"_qs,  u"Anpinnen"_qs,
                                                     u"Text kopieren"_qs, u"Bearbeiten"_qs, u"Löschen"_qs};
        QTest::newRow("server menu") << MenuMaker(serverMenu)
                                     << QStringList{u"Einladung kopieren"_qs, u"Kanal erstellen …"_qs,
                                                    u"Server verlassen"_qs};
    }
    void openMenusAreInTheAccessibilityTree()
    {
        QFETCH(MenuMaker, make);
        QFETCH(QStringList, items);
        // Installed before the menu opens, so the application's accessible interface lists open
        // popups among its children.
        ApplicationAccessible::install();
        QMenu* menu = openOn(ZorvikTheme(ZorvikTheme::graphite), make);
        QAccessibleInterface* application = QAccessible::queryAccessibleInterface(qApp);
        QVERIFY(application);
        QAccessibleInterface* found = nullptr;
        // Only the application's direct children are searched, and the last one whose object is
        // the menu is kept.
        for (int i = 0; i < application->childCount(); ++i) {
            QAccessibleInterface* child = application->child(i);
            if (child && child->object() == menu)
                found = child;
        }
        QVERIFY(found);
        QCOMPARE(found->role(), QAccessible::PopupMenu);
        // Checks that the parent gives back an index for the child it handed out, not only that
        // the child can be reached.
        QCOMPARE(application->indexOfChild(found) >= 0, true);
        QStringList names;
        // Separators are skipped, every other child must be a menu item, and the names are
        // compared in order.
        for (int i = 0; i < found->childCount(); ++i) {
            QAccessibleInterface* item = found->child(i);
            if (item->role() == QAccessible::Separator)
                continue;
            QCOMPARE(item->role(), QAccessible::MenuItem);
            names.append(item->text(QAccessible::Name));
        }
        QCOMPARE(names, items);

        // A closed menu leaves the tree.
        menu->hide();
        // Polled, because the menu may leave the tree only after further events are processed; the
        // interface pointer is used only to ask the parent for its index.
        QTRY_VERIFY(application->indexOfChild(found) < 0);
    }

    // The host lives on the stack and owns the picker, so both are gone when the test returns.
    void anOpenPickerListIsInTheAccessibilityTree()
    {
        ApplicationAccessible::install();
        QWidget host;
        applyWidgetTheme(&host, ZorvikTheme::graphite);
        host.resize(400, 300);
        auto* picker = new ChoicePicker(&host);
        picker->addItems({u"Online"_qs, u"Abwesend"_qs, u"Unsichtbar"_qs});
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        picker->showPopup();
        // The list's window is the popup container that the application tree is expected to show
        // as a child.
        QWidget* popup = picker->view()->window();
        QVERIFY(QTest::qWaitForWindowExposed(popup));

        QAccessibleInterface* application = QAccessible::queryAccessibleInterface(qApp);
        QStringList items;
        // Collects list-item names depth first, so they come out in the order the tree gives them
        // at any nesting depth.
        const std::function<void(QAccessibleInterface*)> collect = [&](QAccessibleInterface* node) {
            if (node->role() == QAccessible::ListItem)
                items.append(node->text(QAccessible::Name));
            for (int i = 0; i < node->childCount(); ++i)
                collect(node->child(i));
        };
        for (int i = 0; i < application->childCount(); ++i) {
            if (application->child(i)->object() == popup)
                collect(application->child(i));
        }
        QCOMPARE(items, QStringList({u"Online"_qs, u"Abwesend"_qs, u"Unsichtbar"_qs}));
        // Closes the popup before the host and picker are destroyed.
        picker->hidePopup();
    }

private:
    // Opens the menu from a view in a window drawn in the theme, as the workspace shows it.
    QMenu* openOn(const ZorvikTheme& theme, const MenuMaker& make)
    {
        // Assigning a new host deletes the previous one together with any view and menu built
        // under it.
        m_host = std::make_unique<QWidget>();
        applyWidgetTheme(m_host.get(), theme);
        m_host->resize(600, 400);
        m_host->show();
        if (!QTest::qWaitForWindowExposed(m_host.get()))
            return nullptr;
        // The view inherits the theme from the window, as every view below the root view does.
        auto* view = new QWidget(m_host.get());
        view->setGeometry(0, 0, 300, 200);
        view->show();
        QMenu* menu = make(*m_store, view);
        // Keeps the menu alive after it closes, so tests that hide it can still use it afterwards.
        menu->setAttribute(Qt::WA_DeleteOnClose, false);
        // The menu opens at point (20, 20) of the host, mapped to screen coordinates.
        menu->popup(m_host->mapToGlobal(QPoint(20, 20)));
        if (!QTest::qWaitForWindowExposed(menu))
            return nullptr;
        return menu;
    }

    // Members are destroyed in reverse order (host, store, fixture), which matches the order
    // cleanup uses.
    std::unique_ptr<ViewFixture> m_fixture;
    std::unique_ptr<ZorvikStore> m_store;
    std::unique_ptr<QWidget> m_host;
};

QTEST_MAIN(MenusTest)
#include "tst_menus.moc"
