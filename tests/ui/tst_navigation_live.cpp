// The navigation columns against the demo server: realtime events update rows in place.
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

NavigationSidebarColumn& sidebarOf(NativeWorkspaceView& view)
{
    return *static_cast<NavigationSidebarColumn*>(view.sidebarColumn());
}

ServerRailColumn& railOf(NativeWorkspaceView& view)
{
    return *static_cast<ServerRailColumn*>(view.railColumn());
}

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
    void eventForAnotherChannelKeepsRowsScrollAndMenu()
    {
        ViewFixture f;
        auto store = onlineAnna(f);
        QVERIFY(store->connectionOnline());
        store->selectServer(*serverIn(*store, kaffeeklatsch));
        // Low enough that the rail's server list scrolls.
        auto view = showWorkspace(*store, {1240, 290});
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        ServerRailColumn& rail = railOf(*view);
        NavigationSidebarColumn& sidebar = sidebarOf(*view);
        QScrollBar* railScroll = rail.serverList()->verticalScrollBar();
        QVERIFY(railScroll->maximum() > 0);
        railScroll->setValue(railScroll->maximum());
        const int railPosition = railScroll->value();

        QList<QPointer<QWidget>> before;
        for (QWidget* entry : sidebar.channelTree()->entries())
            before.append(entry);
        QPointer<ServerRailButton> games = rail.serverButton(spieleabend);
        const qint64 gamesUnread = games->totalUnread();
        ChannelRowItem* general = sidebar.channelTree()->row(QStringLiteral("ch_kaffeeklatsch_allgemein"));
        const qint64 generalUnread = general->rowButton()->unread();
        sidebar.serverHeader()->menuButton()->click();
        QVERIFY(sidebar.serverHeader()->menu()->isVisible());

        // One message for another server's channel, one for a channel of the open server.
        f.server.wsBroadcast(messageCreated(QStringLiteral("m-live-1"),
                                            QStringLiteral("ch_spieleabend_termine"), spieleabend));
        f.server.wsBroadcast(messageCreated(QStringLiteral("m-live-2"),
                                            QStringLiteral("ch_kaffeeklatsch_allgemein"), kaffeeklatsch));
        QVERIFY(waitUntil([&] { return general->rowButton()->unread() == generalUnread + 1; }));
        QCOMPARE(games->totalUnread(), gamesUnread + 1);
        QCOMPARE(games->badgeText(), QString::number(gamesUnread + 1));

        QCOMPARE(rail.serverButton(spieleabend), games.data());
        QCOMPARE(railScroll->value(), railPosition);
        QCOMPARE(sidebar.channelTree()->entries().size(), before.size());
        for (qsizetype i = 0; i < before.size(); ++i)
            QCOMPARE(sidebar.channelTree()->entries()[i], before[i].data());
        QVERIFY(sidebar.serverHeader()->menu()->isVisible());
        sidebar.serverHeader()->menu()->close();
    }
};

QTEST_MAIN(tst_NavigationLive)
#include "tst_navigation_live.moc"
