// The sidebar with a server: header, menu actions against the demo server, the channel tree's
// order and categories, channel rows and the voice room lines under them.
#include "NavigationTestKit.h"
#include "ui/kit/SymbolButton.h"
#include "ui/navigation/ChannelRowButton.h"
#include "ui/navigation/ChannelRowItem.h"
#include "ui/navigation/ChannelTreeView.h"
#include "ui/navigation/DirectMessageListView.h"
#include "ui/navigation/NavigationSidebarColumn.h"
#include "ui/navigation/SectionHeader.h"
#include "ui/navigation/ServerHeaderView.h"
#include "ui/navigation/ServerMenu.h"
#include "ui/navigation/VoiceParticipantLines.h"
#include "ui/style/ZorvikSignalColors.h"

#include <QPointer>

using namespace zorvik::test;

namespace {

// Builds a channel of server s1 whose name equals its id; a missing or empty category and a type
// other than "text" can be given.
ZorvikChannel channel(const QString& id, std::optional<QString> category, const QString& type = "text")
{
    return ZorvikChannel{.id = id,
                         .server_id = QStringLiteral("s1"),
                         .category_id = std::move(category),
                         .type = type,
                         .name = id};
}

ZorvikServer treeServer()
{
    // Two categories differ only in case and one has no channels, so the tree must keep them apart
    // and still show the empty one.
    ZorvikServer s{.id = QStringLiteral("s1"), .name = QStringLiteral("Testserver")};
    s.categories = {ZorvikCategory{.id = QStringLiteral("c1"), .name = QStringLiteral("Allgemein")},
                    ZorvikCategory{.id = QStringLiteral("c2"), .name = QStringLiteral("allgemein")},
                    ZorvikCategory{.id = QStringLiteral("c3"), .name = QStringLiteral("Leer")}};
    // Mixes channels without a category, with an empty category id and with an unknown one, and
    // voice types written "voice" and "Voice".
    s.channels = {channel("a1", QStringLiteral("c1")),
                  channel("u1", std::nullopt),
                  channel("b1", QStringLiteral("c2")),
                  channel("x1", QStringLiteral("fehlt")),
                  channel("u2", QString()),
                  channel("v1", QStringLiteral("c1"), "voice"),
                  channel("V2", QStringLiteral("c2"), "Voice"),
                  channel("a2", QStringLiteral("c1"))};
    return s;
}

// What the tree shows, top to bottom: "#id" for a row, the header's text otherwise.
QStringList treeOf(const ChannelTreeView& tree)
{
    // Headers are matched by SectionHeader; any other entry type is left out of the list.
    QStringList shown;
    for (QWidget* entry : tree.entries()) {
        if (auto* row = qobject_cast<ChannelRowItem*>(entry))
            shown.append(QStringLiteral("#") + row->channel().id);
        else if (auto* header = qobject_cast<SectionHeader*>(entry))
            shown.append(header->text());
    }
    return shown;
}

// Builds a voice participant whose id, user name and display name are all the given id.
ZorvikVoiceParticipant participant(const QString& id, bool speaking, bool muted, bool deafened,
                                   std::optional<QString> banner = std::nullopt)
{
    ZorvikVoiceParticipant p;
    p.user_id = id;
    p.username = id;
    p.display_name = id;
    p.speaking = speaking;
    p.muted = muted;
    p.deafened = deafened;
    p.banner_color = std::move(banner);
    return p;
}

// Linear search by id returning the entry's address or nullptr; callers dereference the result, so
// the id must be present.
const ZorvikServer* serverIn(const ZorvikStore& store, const QString& id)
{
    for (const ZorvikServer& s : store.servers()) {
        if (s.id == id)
            return &s;
    }
    return nullptr;
}

// Clicks the centre of the first menu item whose text matches exactly; QFAIL marks the test as
// failed when no item has that text.
void choose(ServerMenu& menu, const QString& text)
{
    for (QAction* action : menu.actions()) {
        if (action->text() == text) {
            QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(action).center());
            return;
        }
    }
    QFAIL(qPrintable(QStringLiteral("no menu item ") + text));
}

} // namespace

class tst_NavigationSidebar : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void treeKeepsTheServersOrderByCategory()
    {
        StoreFixture f;
        auto store = f.makeStore();
        store->setServers({treeServer()});
        store->setActiveServerId(QStringLiteral("s1"));
        NavigationSidebarColumn sidebar(*store);
        showThemed(sidebar, store->theme(), {246, 700});

        QVERIFY(sidebar.showsServer());
        QCOMPARE(sidebar.serverHeader()->name(), QStringLiteral("Testserver"));
        // Channels without a category come first in server order, then each category in server
        // order with its channels; headers are upper-cased, so both "Allgemein" and "allgemein"
        // show as ALLGEMEIN, and the empty category still shows LEER.
        const QStringList expected{"#u1", "#u2",       "ALLGEMEIN", "#a1", "#v1",
                                   "#a2", "ALLGEMEIN", "#b1",       "#V2", "LEER"};
        QCOMPARE(treeOf(*sidebar.channelTree()), expected);
        // A channel whose category does not exist gets no row at all.
        QVERIFY(!sidebar.channelTree()->row(QStringLiteral("x1")));
        QVERIFY(sidebar.channelTree()->row(QStringLiteral("v1"))->rowButton()->isVoice());
        // Only the exact type "voice" counts as voice; "Voice" is shown with the text channel
        // symbol.
        QCOMPARE(sidebar.channelTree()->row(QStringLiteral("V2"))->rowButton()->symbolName(),
                 QStringLiteral("number"));
        // Shown top to bottom in that order.
        int y = -1;
        for (QWidget* entry : sidebar.channelTree()->entries()) {
            QVERIFY(entry->isVisible());
            QVERIFY(entry->y() > y);
            y = entry->y();
        }

        // The same structure again keeps every widget; a new channel in a category keeps the others.
        QList<QPointer<QWidget>> before(sidebar.channelTree()->entries().cbegin(),
                                        sidebar.channelTree()->entries().cend());
        store->setServers({treeServer()});
        for (qsizetype i = 0; i < before.size(); ++i)
            QCOMPARE(sidebar.channelTree()->entries()[i], before[i].data());
        store->editServers([](QList<ZorvikServer>& servers) {
            servers[0].channels.append(channel("a3", QStringLiteral("c1")));
        });
        // Entries 3 to 6, right after the two loose channels and the first header: the new channel
        // joins the end of its category.
        QCOMPARE(treeOf(*sidebar.channelTree()).mid(3, 4), QStringList({"#a1", "#v1", "#a2", "#a3"}));
        // Entry 3 was a1's row, so adding a channel kept the existing row object.
        QCOMPARE(sidebar.channelTree()->row(QStringLiteral("a1")), before[3].data());
    }

    void rowsShowSelectionAndUnread()
    {
        StoreFixture f;
        auto store = f.makeStore();
        ZorvikServer s = treeServer();
        // a2 has 250 unread and 4 mentions; the other channels have no counts.
        s.unread_by_channel = QMap<QString, qint64>{{QStringLiteral("a2"), 250}};
        s.mentions_by_channel = QMap<QString, qint64>{{QStringLiteral("a2"), 4}};
        store->setServers({s});
        store->setActiveServerId(QStringLiteral("s1"));
        store->setActiveChannelId(QStringLiteral("a1"));
        NavigationSidebarColumn sidebar(*store);
        showThemed(sidebar, store->theme(), {246, 700});
        const ZorvikTheme theme = store->theme();
        ChannelRowButton& active = *sidebar.channelTree()->row(QStringLiteral("a1"))->rowButton();
        ChannelRowButton& unread = *sidebar.channelTree()->row(QStringLiteral("a2"))->rowButton();
        ChannelRowButton& quiet = *sidebar.channelTree()->row(QStringLiteral("b1"))->rowButton();

        // Both the open channel and an unread one are emphasised; a channel with neither is not.
        QVERIFY(active.isActive() && active.isEmphasised());
        QVERIFY(!unread.isActive() && unread.isEmphasised());
        QVERIFY(!quiet.isEmphasised());
        // The row keeps the full count of 250.
        QCOMPARE(unread.unread(), 250);
        QVERIFY(!unread.badgeRect().isEmpty());
        QVERIFY(active.badgeRect().isEmpty());
        // Only the active row has the raised background; unread rows stand out by their text alone.
        QVERIFY(near(pixelAt(active, {4, active.height() / 2.0}), theme.bgElevated()));
        QVERIFY(!near(pixelAt(unread, {4, unread.height() / 2.0}), theme.bgElevated()));
        // 3 points in from the badge's left edge the row badge shows the accent colour, even
        // though the channel has mentions.
        QVERIFY(near(
            pixelAt(unread, unread.badgeRect().center() - QPointF(unread.badgeRect().width() / 2 - 3, 0)),
            theme.accent()));
        // The accessible name gives the channel name and its unread count.
        QCOMPARE(unread.accessibleName(), QStringLiteral("a2, 250 ungelesen"));
        QCOMPARE(unread.cursor().shape(), Qt::PointingHandCursor);

        // Choosing a channel opens it and clears its count.
        QTest::mouseClick(&unread, Qt::LeftButton);
        QCOMPARE(store->activeChannelId(), QStringLiteral("a2"));
        QVERIFY(unread.isActive());
        QVERIFY(!active.isActive());
        // Opening the channel sets its count to 0.
        QCOMPARE(unread.unread(), 0);
    }

    void voiceRoomLinesUnderTheirChannel()
    {
        StoreFixture f;
        auto store = f.makeStore();
        store->setServers({treeServer()});
        store->setActiveServerId(QStringLiteral("s1"));
        NavigationSidebarColumn sidebar(*store);
        showThemed(sidebar, store->theme(), {246, 700});
        ChannelRowItem& voice = *sidebar.channelTree()->row(QStringLiteral("v1"));
        // Without participants the lines stay hidden.
        QVERIFY(!voice.participantLines()->isVisible());

        store->setVoiceRooms({{QStringLiteral("v1"),
                               {participant("Jonas", true, false, false, QStringLiteral("#2255AA")),
                                participant("Mehmet", false, true, false, QStringLiteral("#2255AA")),
                                participant("Lena", false, false, true)}}});
        VoiceParticipantLines& lines = *voice.participantLines();
        QVERIFY(lines.isVisible());
        QCOMPARE(lines.participants().size(), 3);
        // The lines take exactly their size hint and sit below the row button.
        QCOMPARE(lines.height(), lines.sizeHint().height());
        QVERIFY(lines.y() >= voice.rowButton()->geometry().bottom());
        const QImage shot = lines.grab().toImage();
        // Samples 3.5 points into a line at its vertical centre, where each participant's dot is
        // drawn.
        const auto dotAt = [&](int i) {
            return shot.pixelColor(
                QPointF(lines.lineRect(i).left() + 3.5, lines.lineRect(i).center().y()).toPoint());
        };
        // A speaking participant's dot is green even though it has a banner colour.
        QVERIFY(near(dotAt(0), ZorvikSignalColors::green()));
        QVERIFY(near(dotAt(1), QColor(0x22, 0x55, 0xAA)));
        // Without a banner colour the dot uses the same fixed fallback colour as the rail icons.
        QVERIFY(near(dotAt(2), QColor(0xD9, 0x8A, 0x3C)));
        // Indented under the channel's name.
        QCOMPARE(lines.lineRect(0).left(), 28.0);
        // Scans every pixel of the muted mark's area for red within a tolerance of 30.
        const auto hasRed = [&](int i) {
            const QRect mark = lines.mutedMarkRect(i).toAlignedRect();
            for (int y = mark.top(); y <= mark.bottom(); ++y) {
                for (int x = mark.left(); x <= mark.right(); ++x) {
                    if (near(shot.pixelColor(x, y), ZorvikSignalColors::red(), 30))
                        return true;
                }
            }
            return false;
        };
        QVERIFY(!hasRed(0));
        QVERIFY(hasRed(1));
        QVERIFY(!hasRed(2)); // deafened but not muted: no mark

        // An empty room map hides the lines again.
        store->setVoiceRooms({});
        QVERIFY(!lines.isVisible());
    }

    void menuActsOnTheActiveServer()
    {
        ViewFixture f;
        auto store = onlineAnna(f);
        store->selectServer(*serverIn(*store, kaffeeklatsch));
        NavigationSidebarColumn sidebar(*store);
        showThemed(sidebar, store->theme(), {246, 700});
        ServerHeaderView& header = *sidebar.serverHeader();
        QCOMPARE(header.name(), QStringLiteral("Kaffeeklatsch"));
        QStringList items;
        for (QAction* action : header.menu()->actions())
            items.append(action->isSeparator() ? QStringLiteral("—") : action->text());
        QCOMPARE(items, QStringList({"Einladung kopieren", "Kanal erstellen …", "—", "Server verlassen"}));
        // Only the last item, leaving the server, is marked destructive.
        QVERIFY(ServerMenu::isDestructive(header.menu()->actions().last()));

        QTest::mouseClick(header.menuButton(), Qt::LeftButton);
        QVERIFY(header.menu()->isVisible());
        choose(*header.menu(), QStringLiteral("Einladung kopieren"));
        // The invite is created over the network, so the clipboard is polled until it is filled.
        QVERIFY(waitUntil([&] { return !f.clipboard.isEmpty(); }));
        // The copied link starts with the server's base address followed by /invite/, and exactly
        // one invite was requested.
        QVERIFY(f.clipboard.first().startsWith(f.server.apiBase() + QStringLiteral("/invite/")));
        QCOMPARE(
            f.server
                .requestsTo(QStringLiteral("POST"), QStringLiteral("/api/servers/srv_kaffeeklatsch/invites"))
                .size(),
            1);

        QTest::mouseClick(header.menuButton(), Qt::LeftButton);
        choose(*header.menu(), QStringLiteral("Kanal erstellen …"));
        QVERIFY(store->showCreateChannelSheet());

        // Opened on one server, chosen after another was selected: the selected one is left.
        QTest::mouseClick(header.menuButton(), Qt::LeftButton);
        // Another server is selected while the menu is open, before an item is chosen.
        store->selectServer(*serverIn(*store, bergwandern));
        choose(*header.menu(), QStringLiteral("Server verlassen"));
        // Leaving is asynchronous; bergwandern must vanish from the store while kaffeeklatsch
        // stays.
        QVERIFY(waitUntil([&] { return !serverIn(*store, bergwandern); }));
        QVERIFY(serverIn(*store, kaffeeklatsch));
        // With the active server gone the sidebar falls back to the home list.
        QVERIFY(!sidebar.showsServer());
        QVERIFY(sidebar.homeList()->isVisible());
    }

    void unknownActiveServerShowsTheHomeList()
    {
        StoreFixture f;
        auto store = f.makeStore();
        store->setServers({treeServer()});
        store->setActiveServerId(QStringLiteral("s1"));
        NavigationSidebarColumn sidebar(*store);
        showThemed(sidebar, store->theme(), {246, 700});
        QVERIFY(sidebar.showsServer());
        // An id matching no server shows the home list and hides the tree instead of showing an
        // empty server.
        store->setActiveServerId(QStringLiteral("gone"));
        QVERIFY(!sidebar.showsServer());
        QVERIFY(sidebar.homeList()->isVisible());
        QVERIFY(!sidebar.channelTree()->isVisible());
        // Back again, with the same rows as before.
        QPointer<ChannelRowItem> row = sidebar.channelTree()->row(QStringLiteral("a1"));
        store->setActiveServerId(QStringLiteral("s1"));
        QVERIFY(sidebar.channelTree()->isVisible());
        QCOMPARE(sidebar.channelTree()->row(QStringLiteral("a1")), row.data());
    }
};

// Generates main() and runs every private slot of the sidebar tests.
QTEST_MAIN(tst_NavigationSidebar)
#include "tst_navigation_sidebar.moc"
