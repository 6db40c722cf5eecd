// The navigation columns against the demo server: realtime events update rows in place, and the
// screenshots of both columns in a dark and the light theme.
#include "NavigationTestKit.h"
#include "ui/kit/SymbolButton.h"
#include "ui/navigation/ChannelRowButton.h"
#include "ui/navigation/ChannelRowItem.h"
#include "ui/navigation/ChannelTreeView.h"
#include "ui/navigation/NavigationSidebarColumn.h"
#include "ui/navigation/ServerHeaderView.h"
#include "ui/navigation/ServerMenu.h"
#include "ui/navigation/ServerRailButton.h"
#include "ui/navigation/ServerRailColumn.h"

#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>

using namespace zorvik::test;

namespace {

// Reaches the navigation accessors through the workspace's generic sidebar column; static_cast
// does no runtime check, so the column must really be a NavigationSidebarColumn.
NavigationSidebarColumn& sidebarOf(NativeWorkspaceView& view)
{
    return *static_cast<NavigationSidebarColumn*>(view.sidebarColumn());
}

// Same unchecked downcast for the rail column, which must really be a ServerRailColumn.
ServerRailColumn& railOf(NativeWorkspaceView& view)
{
    return *static_cast<ServerRailColumn*>(view.railColumn());
}

// Walks the store's server list in order and returns the address of the first entry whose id
// matches, or nullptr when none does; callers dereference the result directly, so they pass only
// ids of servers the store holds.
const ZorvikServer* serverIn(const ZorvikStore& store, const QString& id)
{
    for (const ZorvikServer& s : store.servers()) {
        if (s.id == id)
            return &s;
    }
    return nullptr;
}

} // namespace

class tst_NavigationLive : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // A live message for a channel of another server must raise that server's rail badge and the
    // open server's row count in place: same widgets, same rail scroll position, and the open
    // server menu stays open.
    void eventForAnotherChannelKeepsRowsScrollAndMenu()
    {
        ViewFixture f;
        auto store = onlineAnna(f);
        // The realtime messages below only arrive over the live connection, so the store must be
        // online first.
        QVERIFY(store->connectionOnline());
        store->selectServer(*serverIn(*store, kaffeeklatsch));
        // Low enough that the rail's server list scrolls.
        auto view = showWorkspace(*store, {1240, 290});
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        ServerRailColumn& rail = railOf(*view);
        NavigationSidebarColumn& sidebar = sidebarOf(*view);
        // Scrolls the rail to its end and keeps that value, so any rebuild that resets scrolling
        // shows up as a changed position later.
        QScrollBar* railScroll = rail.serverList()->verticalScrollBar();
        // Without a scrollable list the scroll check further down would pass trivially.
        QVERIFY(railScroll->maximum() > 0);
        railScroll->setValue(railScroll->maximum());
        const int railPosition = railScroll->value();

        // QPointer turns null if an entry is deleted, so a rebuilt tree fails the comparison below
        // instead of comparing against a dangling address.
        QList<QPointer<QWidget>> before;
        for (QWidget* entry : sidebar.channelTree()->entries())
            before.append(entry);
        // Held as a QPointer so that a replaced rail button leaves it null and the identity check
        // further down fails.
        QPointer<ServerRailButton> games = rail.serverButton(spieleabend);
        const qint64 gamesUnread = games->totalUnread();
        ChannelRowItem* general = sidebar.channelTree()->row(QStringLiteral("ch_kaffeeklatsch_allgemein"));
        const qint64 generalUnread = general->rowButton()->unread();
        // Opens the menu before the events arrive; it must still be visible once they have been
        // handled.
        sidebar.serverHeader()->menuButton()->click();
        QVERIFY(sidebar.serverHeader()->menu()->isVisible());

        // One message for another server's channel, one for a channel of the open server.
        f.server.wsBroadcast(messageCreated(QStringLiteral("m-live-1"),
                                            QStringLiteral("ch_spieleabend_termine"), spieleabend));
        f.server.wsBroadcast(messageCreated(QStringLiteral("m-live-2"),
                                            QStringLiteral("ch_kaffeeklatsch_allgemein"), kaffeeklatsch));
        // Only the second message is waited for; the rail checks that follow rely on the first,
        // sent earlier, having been handled by then.
        QVERIFY(waitUntil([&] { return general->rowButton()->unread() == generalUnread + 1; }));
        QCOMPARE(games->totalUnread(), gamesUnread + 1);
        // The badge is the plain count here, e.g. a server at 7 unread must show "8" afterwards.
        QCOMPARE(games->badgeText(), QString::number(gamesUnread + 1));

        // Same button object, so the rail updated its badge rather than recreating the button.
        QCOMPARE(rail.serverButton(spieleabend), games.data());
        QCOMPARE(railScroll->value(), railPosition);
        QCOMPARE(sidebar.channelTree()->entries().size(), before.size());
        // Each tree entry, position by position, is still the very widget recorded before the
        // events.
        for (qsizetype i = 0; i < before.size(); ++i)
            QCOMPARE(sidebar.channelTree()->entries()[i], before[i].data());
        QVERIFY(sidebar.serverHeader()->menu()->isVisible());
        // Closes the popup so it does not stay open past the test.
        sidebar.serverHeader()->menu()->close();
    }

    // One data row per screenshot theme; screenshots() runs once for each.
    void screenshots_data() { addScreenshotThemes(); }

    void screenshots()
    {
        // The theme is set before the workspace is shown, so the first paint already uses it.
        QFETCH(ZorvikTheme, theme);
        ViewFixture f;
        auto store = onlineAnna(f);
        store->setTheme(theme);
        auto view = showWorkspace(*store);
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        // The top-left region grabbed for each shot, the part of the window holding the two
        // navigation columns.
        const QRect columns(0, 0, 316, 800);

        // Home: friends, the conversations with their previews and counts.
        QVERIFY(waitUntil([&] { return RemoteImageLoader::loadsInFlight() == 0; }));
        // Lets queued events, such as repaints after the last image arrived, run before grabbing.
        QTest::qWait(50);
        // Written next to the test binary's parent folder, one file per theme; QVERIFY fails if
        // the image cannot be written, e.g. when the folder is missing.
        QVERIFY(view->grab(columns).save(QCoreApplication::applicationDirPath() +
                                         QStringLiteral("/../screenshots/navigation-home-") +
                                         theme.rawValue() + QStringLiteral(".png")));

        // A server with a voice room in use, joined by Anna, and another server's unread badge.
        store->selectServer(*serverIn(*store, spieleabend));
        store->joinVoiceRoom(QStringLiteral("ch_spieleabend_spieltisch"));
        store->setActiveChannelId(QStringLiteral("ch_spieleabend_termine"));
        store->setMainArea(MainArea::chat);
        // Waits until the room lists three participants, so the shot shows the room in use
        // including Anna's join.
        QVERIFY(waitUntil([&] {
            return store->voiceRooms().value(QStringLiteral("ch_spieleabend_spieltisch")).size() == 3;
        }));
        QVERIFY(waitUntil([&] { return RemoteImageLoader::loadsInFlight() == 0; }));
        QTest::qWait(50);
        QVERIFY(view->grab(columns).save(QCoreApplication::applicationDirPath() +
                                         QStringLiteral("/../screenshots/navigation-server-") +
                                         theme.rawValue() + QStringLiteral(".png")));

        // The server menu, in the theme, with its destructive item.
        ServerMenu& menu = *sidebarOf(*view).serverHeader()->menu();
        // A real mouse click on the header button, so the menu opens the way a user opens it.
        QTest::mouseClick(sidebarOf(*view).serverHeader()->menuButton(), Qt::LeftButton);
        QVERIFY(menu.isVisible());
        // The popup is a window of its own, so this checks that the theme's primary text colour
        // reached its palette as well.
        QCOMPARE(menu.palette().color(QPalette::WindowText), theme.textPrimary());
        // Grabbed on its own because a popup is not part of the workspace view's grab.
        QVERIFY(menu.grab().save(QCoreApplication::applicationDirPath() +
                                 QStringLiteral("/../screenshots/navigation-menu-") + theme.rawValue() +
                                 QStringLiteral(".png")));
        menu.close();
    }
};

// Generates main(), which creates the application and runs every private slot; each _data slot
// feeds rows to the test of the same name.
QTEST_MAIN(tst_NavigationLive)
#include "tst_navigation_live.moc"
