// The sidebar without a server: the connection dot, friends and conversations, the voice
// connection with its place and buttons, and the user panel.
#include "NavigationTestKit.h"
#include "ui/kit/DividerLine.h"
#include "ui/kit/SymbolButton.h"
#include "ui/kit/UserAvatarView.h"
#include "ui/navigation/ConversationRow.h"
#include "ui/navigation/DirectMessageListView.h"
#include "ui/navigation/FriendsEntryRow.h"
#include "ui/navigation/HomeHeaderView.h"
#include "ui/navigation/NavigationSidebarColumn.h"
#include "ui/navigation/UserPanelView.h"
#include "ui/navigation/VoiceConnectionView.h"
#include "ui/style/ZorvikSignalColors.h"

using namespace zorvik::test;

namespace {

// The username is the lower-cased id and the display name is the id itself: person("Anna") gives
// the handle "@anna" that panelsComeAndGo expects.
ZorvikUser person(const QString& id)
{
    return ZorvikUser{.id = id, .username = id.toLower(), .display_name = id};
}

// With no recipient the conversation becomes a "group"; the name is "Gespräch " plus the id, e.g.
// "Gespräch d1", which voicePlace expects as the place of a call in d1.
ZorvikDm dm(const QString& id, std::optional<ZorvikUser> recipient, std::optional<qint64> unread,
            std::optional<QString> preview)
{
    return ZorvikDm{.id = id,
                    .type = recipient ? QStringLiteral("dm") : QStringLiteral("group"),
                    .name = QStringLiteral("Gespräch ") + id,
                    .recipient = std::move(recipient),
                    .unread_count = unread,
                    .last_message_preview = std::move(preview)};
}

// A server holding a single voice channel named "Spieltisch", so the place shown for v-games reads
// "Spieleabend / Spieltisch".
ZorvikServer voiceServer(const QString& id, const QString& name, const QString& channelId)
{
    ZorvikServer s{.id = id, .name = name};
    s.channels = {ZorvikChannel{.id = channelId,
                                .server_id = id,
                                .type = QStringLiteral("voice"),
                                .name = QStringLiteral("Spieltisch")}};
    return s;
}

// Counts only dividers that are direct children of the sidebar; isVisible also requires every
// ancestor to be shown, so this is meaningful only after the sidebar is on screen.
int visibleDividers(const NavigationSidebarColumn& sidebar)
{
    int n = 0;
    for (DividerLine* line : sidebar.findChildren<DividerLine*>(QString(), Qt::FindDirectChildrenOnly))
        n += line->isVisible() ? 1 : 0;
    return n;
}

} // namespace

// Lets the data rows store a MainArea column.
Q_DECLARE_METATYPE(MainArea)

class tst_NavigationHome : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void connectionDotFollowsTheRealConnection()
    {
        ViewFixture f;
        auto store = onlineAnna(f);
        NavigationSidebarColumn sidebar(*store);
        showThemed(sidebar, store->theme(), {246, 600});
        HomeHeaderView& header = *sidebar.homeHeader();
        QVERIFY(header.isVisible());
        // The dot is sampled from the painted pixels at the centre of its rectangle on every call,
        // so each check sees what is drawn at that moment.
        const auto dot = [&] { return pixelAt(header, header.dotRect().center()); };
        QVERIFY(near(dot(), ZorvikSignalColors::green()));

        // Closing every socket on the server side is what takes the store offline; the dot then
        // turns orange.
        f.server.wsCloseAll();
        QVERIFY(waitUntil([&] { return !store->connectionOnline(); }));
        QVERIFY(near(dot(), QColor(0xFF, 0x95, 0x00)));
        // The store reconnects after 2.5 s.
        QVERIFY(waitUntil([&] { return store->connectionOnline(); }));
        QVERIFY(near(dot(), ZorvikSignalColors::green()));
    }

    void conversationRows()
    {
        StoreFixture f;
        auto store = f.makeStore();
        // d1 is a direct conversation with 2 unread and a two-line preview, d2 a group with 1234
        // unread and an empty preview, d3 has no count and no preview, and d4 has zero unread and
        // a preview too long for the column.
        store->setDms({dm("d1", person("Jonas"), 2, QStringLiteral("Bis\nmorgen")),
                       dm("d2", std::nullopt, 1234, QString()),
                       dm("d3", person("Lena"), std::nullopt, std::nullopt),
                       dm("d4", person("Emma"), 0,
                          QStringLiteral("Ein sehr langer Text, der nicht in eine Zeile passt, "
                                         "weil die Spalte schmal ist"))});
        NavigationSidebarColumn sidebar(*store);
        showThemed(sidebar, store->theme(), {246, 600});
        const ZorvikTheme theme = store->theme();
        DirectMessageListView& list = *sidebar.homeList();
        QCOMPARE(list.rows().size(), 4);

        ConversationRow& jonas = *list.row(QStringLiteral("d1"));
        ConversationRow& group = *list.row(QStringLiteral("d2"));
        // Only direct conversations get an avatar (30 pixels, with a status marker); a group's
        // picture area is painted in the accent colour instead.
        QVERIFY(jonas.avatar() && jonas.avatar()->showStatus());
        QCOMPARE(jonas.avatar()->avatarSize(), 30.0);
        QVERIFY(!group.avatar());
        QVERIFY(near(pixelAt(group, group.pictureRect().center()), theme.accent()));
        QVERIFY(group.previewText().isEmpty());
        // A badge shows only for a positive count: d3's missing count and d4's zero both leave the
        // badge rectangle empty.
        QVERIFY(!group.badgeRect().isEmpty());
        QVERIFY(list.row(QStringLiteral("d3"))->badgeRect().isEmpty());
        QVERIFY(list.row(QStringLiteral("d4"))->badgeRect().isEmpty());
        // "1234" in full: wider than a two-digit badge.
        QVERIFY(group.badgeRect().width() > jonas.badgeRect().width() + 10);

        // A conversation that receives a message moves up with the same row.
        QPointer<ConversationRow> lena = list.row(QStringLiteral("d3"));
        // Moving index 2 to the front gives the order d3, d1, d2, d4.
        store->editDms([](QList<ZorvikDm>& dms) { dms.move(2, 0); });
        // The list's reaction to the change may be queued, so posted events are delivered before
        // the order is checked.
        QCoreApplication::sendPostedEvents();
        QCOMPARE(list.rows().first(), lena.data());
        QVERIFY(lena->y() < jonas.y());

        // One click selects the conversation, switches the main area to chat, marks the row active
        // and clears its unread count.
        QTest::mouseClick(&jonas, Qt::LeftButton);
        QCOMPARE(store->activeChannelId(), QStringLiteral("d1"));
        QCOMPARE(store->mainArea(), MainArea::chat);
        QVERIFY(jonas.isActive());
        QCOMPARE(jonas.unread(), 0);
        // The active highlight is sampled three pixels in from the left, at mid-height.
        QVERIFY(near(pixelAt(jonas, {3, jonas.height() / 2.0}), theme.bgElevated()));
    }

    void highlightFollowsTheStage_data()
    {
        QTest::addColumn<MainArea>("area");
        QTest::addColumn<bool>("friends");
        QTest::addColumn<bool>("conversation");
        // d1 is the active channel in every row, but only the chat area marks it; only the friends
        // area marks the friends entry, and the other two areas mark neither.
        QTest::newRow("chat") << MainArea::chat << false << true;
        QTest::newRow("voice stage") << MainArea::voiceStage << false << false;
        QTest::newRow("friends") << MainArea::friends << true << false;
        QTest::newRow("directory") << MainArea::discover << false << false;
    }

    void highlightFollowsTheStage()
    {
        QFETCH(MainArea, area);
        QFETCH(bool, friends);
        QFETCH(bool, conversation);
        StoreFixture f;
        auto store = f.makeStore();
        store->setDms({dm("d1", person("Jonas"), 0, std::nullopt)});
        NavigationSidebarColumn sidebar(*store);
        showThemed(sidebar, store->theme(), {246, 600});
        store->setActiveChannelId(QStringLiteral("d1"));
        store->setMainArea(area);
        QCOMPARE(sidebar.homeList()->friendsEntry()->isActive(), friends);
        QCOMPARE(sidebar.homeList()->row(QStringLiteral("d1"))->isActive(), conversation);
        const ZorvikTheme theme = store->theme();
        // The friends entry's content uses the primary text colour when it is active and the
        // secondary colour otherwise.
        QCOMPARE(sidebar.homeList()->friendsEntry()->contentColor(),
                 friends ? theme.textPrimary() : theme.textSecondary());

        // Clicking the friends entry switches to the friends area from whatever area the row
        // started in.
        QTest::mouseClick(sidebar.homeList()->friendsEntry(), Qt::LeftButton);
        QCOMPARE(store->mainArea(), MainArea::friends);
        QVERIFY(sidebar.homeList()->friendsEntry()->isActive());
    }

    void voicePlace_data()
    {
        QTest::addColumn<QString>("connected");
        QTest::addColumn<QString>("place");
        // v-games belongs to s2 while s1 is active, so the place shows the server and channel
        // names; d1 shows the conversation name; an id found nowhere falls back to "Aktiv".
        QTest::newRow("channel of another server") << "v-games"
                                                   << "Spieleabend / Spieltisch";
        QTest::newRow("call in a conversation") << "d1"
                                                << "Gespräch d1";
        QTest::newRow("known nowhere") << "v-elsewhere"
                                       << "Aktiv";
    }

    void voicePlace()
    {
        QFETCH(QString, connected);
        QFETCH(QString, place);
        StoreFixture f;
        auto store = f.makeStore();
        store->setServers(
            {voiceServer("s1", "Kaffeeklatsch", "v-coffee"), voiceServer("s2", "Spieleabend", "v-games")});
        store->setDms({dm("d1", person("Jonas"), 0, std::nullopt)});
        store->setActiveServerId(QStringLiteral("s1"));
        NavigationSidebarColumn sidebar(*store);
        showThemed(sidebar, store->theme(), {246, 600});
        // The voice connection stays hidden until some channel id is set as connected.
        QVERIFY(!sidebar.voiceConnection()->isVisible());

        store->setConnectedVoiceChannelId(connected);
        QVERIFY(sidebar.voiceConnection()->isVisible());
        QCOMPARE(sidebar.voiceConnection()->place(), place);
        QCOMPARE(sidebar.voiceConnection()->stageButton()->toolTip(), QStringLiteral("Zur Sprachbühne"));
        QCOMPARE(sidebar.voiceConnection()->leaveButton()->toolTip(), QStringLiteral("Verbindung trennen"));
        QCOMPARE(sidebar.voiceConnection()->leaveButton()->symbolColor(), ZorvikSignalColors::red());
    }

    void stageButtonOpensTheChannelThenTheStage()
    {
        StoreFixture f;
        auto store = f.makeStore();
        store->setServers(
            {voiceServer("s1", "Kaffeeklatsch", "v-coffee"), voiceServer("s2", "Spieleabend", "v-games")});
        store->setActiveServerId(QStringLiteral("s1"));
        store->setActiveChannelId(QStringLiteral("t-coffee"));
        store->setMainArea(MainArea::chat);
        store->setConnectedVoiceChannelId(QStringLiteral("v-games"));
        NavigationSidebarColumn sidebar(*store);
        showThemed(sidebar, store->theme(), {246, 600});

        // Records the order of the two store signals: the channel must be set before the area
        // switches to the voice stage.
        QStringList writes;
        connect(store.get(), &ZorvikStore::activeChannelIdChanged, this, [&] { writes.append("channel"); });
        connect(store.get(), &ZorvikStore::mainAreaChanged, this, [&] { writes.append("area"); });
        QTest::mouseClick(sidebar.voiceConnection()->stageButton(), Qt::LeftButton);
        QCOMPARE(writes, QStringList({"channel", "area"}));
        QCOMPARE(store->activeChannelId(), QStringLiteral("v-games"));
        QCOMPARE(store->mainArea(), MainArea::voiceStage);
        // The active server stays s1 even though v-games belongs to s2.
        QCOMPARE(store->activeServerId(), QStringLiteral("s1"));

        // Leaving clears the connected channel id, and the voice connection hides with it.
        QTest::mouseClick(sidebar.voiceConnection()->leaveButton(), Qt::LeftButton);
        QVERIFY(!store->connectedVoiceChannelId());
        QVERIFY(!sidebar.voiceConnection()->isVisible());
    }

    void panelsComeAndGo()
    {
        StoreFixture f;
        auto store = f.makeStore();
        NavigationSidebarColumn sidebar(*store);
        showThemed(sidebar, store->theme(), {246, 600});
        // Without a user the bottom divider still stands, with nothing under it.
        QVERIFY(!sidebar.userPanel()->isVisible());
        QVERIFY(!sidebar.voiceConnection()->isVisible());
        QCOMPARE(visibleDividers(sidebar), 2);

        ZorvikUser me = person("Anna");
        me.display_name = QStringLiteral("Anna Schneider mit einem sehr langen Namen");
        store->setMe(me);
        QVERIFY(sidebar.userPanel()->isVisible());
        QCOMPARE(sidebar.userPanel()->shownName(), me.display_name);
        QCOMPARE(sidebar.userPanel()->shownHandle(), QStringLiteral("@anna"));
        QCOMPARE(sidebar.userPanel()->avatar()->avatarSize(), 32.0);
        // The panel sits flush with the bottom edge: QRect's bottom() is inclusive, so a 600-pixel
        // sidebar puts it at 599.
        QCOMPARE(sidebar.userPanel()->geometry().bottom(), sidebar.height() - 1);

        // The voice connection adds a third divider and sits above the user panel.
        store->setConnectedVoiceChannelId(QStringLiteral("v1"));
        QCOMPARE(visibleDividers(sidebar), 3);
        QVERIFY(sidebar.voiceConnection()->geometry().bottom() < sidebar.userPanel()->y());
        // Clearing both returns the sidebar to its first state: two dividers and no panel.
        store->setConnectedVoiceChannelId(std::nullopt);
        store->setMe(std::nullopt);
        QCOMPARE(visibleDividers(sidebar), 2);
        QVERIFY(!sidebar.userPanel()->isVisible());
    }

    void userPanelButtons()
    {
        StoreFixture f;
        auto store = f.makeStore();
        store->setMe(person("Anna"));
        NavigationSidebarColumn sidebar(*store);
        showThemed(sidebar, store->theme(), {246, 600});
        UserPanelView& panel = *sidebar.userPanel();
        const ZorvikTheme theme = store->theme();
        QCOMPARE(panel.microphoneButton()->toolTip(), QStringLiteral("Mikrofon"));
        QCOMPARE(panel.soundButton()->toolTip(), QStringLiteral("Ton aus"));
        QCOMPARE(panel.settingsButton()->toolTip(), QStringLiteral("Einstellungen"));
        QCOMPARE(panel.settingsButton()->accessibleName(), QStringLiteral("Einstellungen"));
        QCOMPARE(panel.microphoneButton()->symbol(), QStringLiteral("mic.fill"));
        // Before any click the microphone symbol uses the secondary text colour; muting switches
        // it to the red signal colour.
        QCOMPARE(panel.microphoneButton()->symbolColor(), theme.textSecondary());
        QCOMPARE(panel.soundButton()->symbol(), QStringLiteral("headphones"));

        // Each click changes the store, and the button's symbol and colour follow what the store
        // then reports.
        QTest::mouseClick(panel.microphoneButton(), Qt::LeftButton);
        QVERIFY(store->isMuted());
        QCOMPARE(panel.microphoneButton()->symbol(), QStringLiteral("mic.slash.fill"));
        QCOMPARE(panel.microphoneButton()->symbolColor(), ZorvikSignalColors::red());
        QTest::mouseClick(panel.soundButton(), Qt::LeftButton);
        QVERIFY(store->isDeafened());
        QCOMPARE(panel.soundButton()->symbol(), QStringLiteral("speaker.slash.fill"));
        QCOMPARE(panel.soundButton()->symbolColor(), ZorvikSignalColors::red());
        // The symbols show what the store reports, whatever the store made of the clicks.
        store->setIsMuted(false);
        store->setIsDeafened(false);
        QCOMPARE(panel.microphoneButton()->symbol(), QStringLiteral("mic.fill"));
        QCOMPARE(panel.soundButton()->symbol(), QStringLiteral("headphones"));
        // The settings button only raises the store's settings-sheet flag.
        QTest::mouseClick(panel.settingsButton(), Qt::LeftButton);
        QVERIFY(store->showSettingsSheet());
    }
};

// Creates the application object and runs every private slot as a test function.
QTEST_MAIN(tst_NavigationHome)
#include "tst_navigation_home.moc"
