// The server rail: selection states, badges and marks, the icon's colours and picture, its buttons.
#include "NavigationTestKit.h"
#include "ui/navigation/RailSymbolButton.h"
#include "ui/navigation/ServerRailButton.h"
#include "ui/navigation/ServerRailColumn.h"
#include "ui/shell/workspace/NativeWorkspaceView.h"
#include "ui/style/ZorvikSignalColors.h"

#include <QTextDocument>

using namespace zorvik::test;

namespace {

using Counts = QMap<QString, qint64>;
using OptionalCounts = std::optional<Counts>;
using OptionalText = std::optional<QString>;

// Builds a minimal server named "Server " plus the id; leaving a count map out stores no map at
// all, which the tests keep apart from a map that only holds zeros.
ZorvikServer server(const QString& id, OptionalCounts unread = {}, OptionalCounts mentions = {})
{
    ZorvikServer s{.id = id, .name = QStringLiteral("Server ") + id};
    s.unread_by_channel = std::move(unread);
    s.mentions_by_channel = std::move(mentions);
    return s;
}

// Linear search by id returning the matching entry's address or nullptr; callers dereference it,
// so the id must be present.
const ZorvikServer* serverIn(const ZorvikStore& store, const QString& id)
{
    for (const ZorvikServer& s : store.servers()) {
        if (s.id == id)
            return &s;
    }
    return nullptr;
}

// A point inside the icon's shape, clear of the initials.
QPointF iconSample(const ServerRailButton& button)
{
    // 7 points in from the icon's left edge at its vertical centre, inside the shape yet left of
    // the centred initials.
    const QRectF icon = button.iconRect();
    return {icon.left() + 7, icon.center().y()};
}

} // namespace

// Registers the optional types with the meta-type system so QTest data columns can carry them.
Q_DECLARE_METATYPE(OptionalCounts)
Q_DECLARE_METATYPE(OptionalText)

class tst_NavigationRail : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Every row starts from another server selected, performs one step, then names which of home,
    // directory and server buttons must be active.
    void selectionStates_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<bool>("home");
        QTest::addColumn<bool>("directory");
        QTest::addColumn<QString>("activeServer");
        QTest::newRow("friends") << "friends" << true << false << QString();
        QTest::newRow("server") << "server" << false << false << kaffeeklatsch;
        QTest::newRow("directory") << "directory" << false << true << QString();
        // An open direct conversation counts as home, like the friends page.
        QTest::newRow("open conversation") << "conversation" << true << false << QString();
        // An active id that matches no server leaves every button inactive, home included.
        QTest::newRow("unknown server id") << "unknown" << false << false << QString();
    }

    void selectionStates()
    {
        QFETCH(QString, step);
        QFETCH(bool, home);
        QFETCH(bool, directory);
        QFETCH(QString, activeServer);
        ViewFixture f;
        auto store = onlineAnna(f);
        // A lone rail is enough here; no workspace is needed to see selection.
        ServerRailColumn rail(*store);
        showThemed(rail, store->theme(), {68, 700});

        // Start from a server, so that every step changes something.
        store->selectServer(*serverIn(*store, spieleabend));
        if (step == QLatin1String("friends"))
            store->selectHomeFriends();
        else if (step == QLatin1String("server"))
            store->selectServer(*serverIn(*store, kaffeeklatsch));
        else if (step == QLatin1String("directory"))
            store->selectDiscover();
        else if (step == QLatin1String("conversation"))
            store->selectDm(store->dms().first());
        else
            store->setActiveServerId(QStringLiteral("srv_gone"));

        const ZorvikTheme theme = store->theme();
        QCOMPARE(rail.homeButton()->isActive(), home);
        QCOMPARE(rail.directoryButton()->isActive(), directory);
        // A point near the top of the button shows the accent colour when active and the raised
        // background otherwise; the directory button is sampled the same way at x 21.
        QVERIFY(near(pixelAt(*rail.homeButton(), {22, 4}), home ? theme.accent() : theme.bgElevated()));
        QVERIFY(
            near(pixelAt(*rail.directoryButton(), {21, 4}), directory ? theme.accent() : theme.bgElevated()));
        // Exactly the button whose id equals the expected server is active; with an empty expected
        // id none is.
        for (ServerRailButton* button : rail.serverButtons()) {
            const bool active = button->serverId() == activeServer;
            QCOMPARE(button->isActive(), active);
            if (active) {
                // The active server's mark is 28 points tall, and its left edge at the icon's
                // middle shows the accent colour.
                QCOMPARE(button->markHeight(), 28.0);
                QVERIFY(near(pixelAt(*button, {1, button->iconRect().center().y()}), theme.accent()));
            }
        }
    }

    void badgesAndMarks_data()
    {
        QTest::addColumn<OptionalCounts>("unread");
        QTest::addColumn<OptionalCounts>("mentions");
        QTest::addColumn<bool>("active");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<bool>("red");
        QTest::addColumn<qreal>("mark");
        // Turns a short list of channel/count pairs into a filled count map wrapped in an
        // optional.
        const auto counts = [](std::initializer_list<std::pair<const char*, qint64>> list) {
            Counts c;
            for (const auto& [key, n] : list)
                c.insert(QString::fromLatin1(key), n);
            return OptionalCounts(c);
        };
        QTest::newRow("nothing") << OptionalCounts() << OptionalCounts() << false << "" << false << 0.0;
        // Counts that are all zero show neither badge nor mark, just like missing maps.
        QTest::newRow("zeros") << counts({{"a", 0}}) << counts({{"a", 0}}) << false << "" << false << 0.0;
        // Unread counts are summed across channels: 2 + 3 gives badge "5" and a 10-point mark.
        QTest::newRow("summed") << counts({{"a", 2}, {"b", 3}}) << OptionalCounts() << false << "5" << false
                                << 10.0;
        // A total of 150 is shown as "99".
        QTest::newRow("capped") << counts({{"a", 150}}) << OptionalCounts() << false << "99" << false << 10.0;
        // A single mention in any channel turns the badge red, while its text stays the unread sum
        // of 40.
        QTest::newRow("one mention turns it red")
            << counts({{"a", 40}}) << counts({{"b", 1}}) << false << "40" << true << 10.0;
        // Mentions alone, with zero unread, give no badge and no mark.
        QTest::newRow("mentions without unread")
            << counts({{"a", 0}}) << counts({{"a", 2}}) << false << "" << false << 0.0;
        // Being active keeps the badge "3" and grows the mark from 10 to 28 points.
        QTest::newRow("active keeps its badge")
            << counts({{"a", 3}}) << OptionalCounts() << true << "3" << false << 28.0;
    }

    void badgesAndMarks()
    {
        QFETCH(OptionalCounts, unread);
        QFETCH(OptionalCounts, mentions);
        QFETCH(bool, active);
        QFETCH(QString, badge);
        QFETCH(bool, red);
        QFETCH(qreal, mark);
        // No demo server is needed: the store is filled by hand below.
        StoreFixture f;
        auto store = f.makeStore();
        store->setServers({server(QStringLiteral("s1"), unread, mentions)});
        if (active)
            store->setActiveServerId(QStringLiteral("s1"));
        ServerRailColumn rail(*store);
        showThemed(rail, store->theme(), {68, 500});
        ServerRailButton& button = *rail.serverButtons().first();

        QCOMPARE(button.badgeText(), badge);
        QCOMPARE(button.markHeight(), mark);
        const QImage shot = button.grab().toImage();
        const ZorvikTheme theme = store->theme();
        if (!badge.isEmpty()) {
            // The badge sits flush with the button's top and ends 6 points before its right edge.
            const QRectF b = button.badgeRect();
            // Above the icon's top edge, in the room the button keeps, and 6 points in from its end.
            QCOMPARE(b.top(), 0.0);
            QCOMPARE(b.right(), qreal(button.width() - 6));
            const QColor expected = red ? ZorvikSignalColors::red() : theme.accent();
            // Sampled 3 points in from the badge's left end at mid height, on the badge fill
            // rather than its digits.
            QVERIFY(near(shot.pixelColor(QPointF(b.left() + 3, b.center().y()).toPoint()), expected));
        }
        // Checks the mark's length around the icon's middle m: for a 10-point mark the left column
        // is marked at m + 3 and clear at m + 7.
        if (mark > 0) {
            const QColor expected = active ? theme.accent() : theme.textPrimary();
            const qreal middle = button.iconRect().center().y();
            QVERIFY(near(shot.pixelColor(1, int(middle + mark / 2 - 2)), expected));
            QVERIFY(!near(shot.pixelColor(1, int(middle + mark / 2 + 2)), expected));
        } else {
            // Without a mark the left column at the icon's middle must differ clearly from the
            // mark colour, allowing a tolerance of 40.
            QVERIFY(!near(shot.pixelColor(1, int(button.iconRect().center().y())), theme.textPrimary(), 40));
        }
    }

    // A missing, too short or non-hex banner colour falls back to one fixed colour; a valid hex
    // value is used as given.
    void iconColour_data()
    {
        QTest::addColumn<OptionalText>("banner");
        QTest::addColumn<QColor>("expected");
        const QColor fallback(0xD9, 0x8A, 0x3C);
        QTest::newRow("missing") << OptionalText() << fallback;
        QTest::newRow("too short") << OptionalText(QStringLiteral("#12")) << fallback;
        QTest::newRow("not hex") << OptionalText(QStringLiteral("#zzzzzz")) << fallback;
        QTest::newRow("own colour") << OptionalText(QStringLiteral("#8E44AD")) << QColor(0x8E, 0x44, 0xAD);
    }

    void iconColour()
    {
        QFETCH(OptionalText, banner);
        QFETCH(QColor, expected);
        StoreFixture f;
        auto store = f.makeStore();
        ZorvikServer s = server(QStringLiteral("s1"));
        s.name = QStringLiteral("Kaffee Klatsch");
        s.banner_color = banner;
        s.icon_url = QString(); // an empty address counts as none
        store->setServers({s});
        ServerRailColumn rail(*store);
        showThemed(rail, store->theme(), {68, 500});
        ServerRailButton& button = *rail.serverButtons().first();
        // No picture, so the coloured fill behind the initials is what shows.
        QVERIFY(!button.hasPicture());
        QVERIFY(near(pixelAt(button, iconSample(button)), expected));
        // The initials, in white, in the middle.
        QVERIFY(button.grab().toImage().copy(button.iconRect().toRect()).pixelColor(22, 22).lightness() > 0);
    }

    // The icon first shows the banner colour, then the loaded picture on top of it, clipped to the
    // rounded shape.
    void pictureCoversInitialsOnceLoaded()
    {
        ViewFixture f;
        QImage blue(64, 64, QImage::Format_ARGB32);
        blue.fill(QColor(0x20, 0x40, 0xF0));
        // The demo server answers the icon request with a solid blue 64 by 64 picture.
        f.server.script(QStringLiteral("GET"), QStringLiteral("/icons/blue.png"), pictureAnswer(blue, 300));
        auto store = f.makeStore();
        ZorvikServer s = server(QStringLiteral("s1"));
        s.banner_color = QStringLiteral("#27AE60");
        s.icon_url = QStringLiteral("/icons/blue.png");
        store->setServers({s});
        ServerRailColumn rail(*store);
        showThemed(rail, store->theme(), {68, 500});
        ServerRailButton& button = *rail.serverButtons().first();

        // Before the answer arrives the banner colour fills the icon.
        QVERIFY(near(pixelAt(button, iconSample(button)), QColor(0x27, 0xAE, 0x60)));
        // Loading is asynchronous, so the test polls until the button reports a picture.
        QVERIFY(waitUntil([&] { return button.hasPicture(); }));
        QVERIFY(near(pixelAt(button, iconSample(button)), QColor(0x20, 0x40, 0xF0)));
        // Clipped to the icon's rounded shape: the corner stays clear.
        QVERIFY(!near(pixelAt(button, button.iconRect().topLeft() + QPointF(1, 1)), QColor(0x20, 0x40, 0xF0),
                      30));
    }

    // The fixed rail buttons carry German tooltips, matching accessible names, a hand cursor and
    // tab focus; clicks and the space key reach the store.
    void buttonsActAndExplainThemselves()
    {
        ViewFixture f;
        auto store = onlineAnna(f);
        ServerRailColumn rail(*store);
        showThemed(rail, store->theme(), {68, 700});

        QCOMPARE(rail.homeButton()->toolTip(), QStringLiteral("Direktnachrichten & Freunde"));
        QCOMPARE(rail.createButton()->toolTip(), QStringLiteral("Server erstellen oder beitreten"));
        QCOMPARE(rail.directoryButton()->toolTip(), QStringLiteral("Öffentliche Server"));
        for (RailSymbolButton* b : {rail.homeButton(), rail.createButton(), rail.directoryButton()}) {
            QCOMPARE(b->accessibleName(), b->toolTip());
            QCOMPARE(b->cursor().shape(), Qt::PointingHandCursor);
            QVERIFY(b->focusPolicy() & Qt::TabFocus);
        }
        ServerRailButton* games = rail.serverButton(spieleabend);
        // The server's tooltip is its plain name passed through rich-text conversion, so markup in
        // names is escaped.
        QCOMPARE(games->toolTip(), Qt::convertFromPlainText(QStringLiteral("Spieleabend")));
        // The accessible name adds unread and mention counts, with the singular for one mention.
        QCOMPARE(games->accessibleName(), QStringLiteral("Spieleabend, 7 ungelesen, 1 Erwähnung"));

        // Clicked at the icon's centre, where the click is sure to land on the button.
        QTest::mouseClick(games, Qt::LeftButton, {}, games->iconRect().center().toPoint());
        QCOMPARE(store->activeServerId(), spieleabend);
        QVERIFY(games->isActive());
        QTest::mouseClick(rail.directoryButton(), Qt::LeftButton);
        QCOMPARE(store->mainArea(), MainArea::discover);
        // Opening the directory clears the active server.
        QVERIFY(!store->activeServerId());
        QTest::mouseClick(rail.homeButton(), Qt::LeftButton);
        QCOMPARE(store->mainArea(), MainArea::friends);
        QVERIFY(rail.homeButton()->isActive());
        QTest::mouseClick(rail.createButton(), Qt::LeftButton);
        QVERIFY(store->showCreateServerSheet());
        // The keyboard reaches the servers too.
        games->setFocus(Qt::TabFocusReason);
        store->selectHomeFriends();
        QTest::keyClick(games, Qt::Key_Space);
        QCOMPARE(store->activeServerId(), spieleabend);
    }

    void repaintsInTheNewThemeInsideTheWorkspace()
    {
        // As in the window: the workspace paints the rail colour behind the column, the theme comes from
        // above.
        StoreFixture f;
        auto store = f.makeStore();
        store->setServers({server(QStringLiteral("s1"), Counts{{QStringLiteral("a"), 3}})});
        NativeWorkspaceView workspace(*store);
        auto* rail = static_cast<ServerRailColumn*>(workspace.railColumn());
        // Starts in one theme and switches to two others, so each loop pass checks a real repaint.
        showThemed(workspace, ZorvikTheme::graphite, {900, 500});
        // Reads the colour from a grab of the whole workspace at the widget's point mapped into
        // workspace coordinates, so it checks what the window shows and not only the child.
        const auto shown = [&](QWidget& widget, QPointF point) {
            return workspace.grab().toImage().pixelColor(widget.mapTo(&workspace, point.toPoint()));
        };
        for (const ZorvikTheme theme : {ZorvikTheme::paper, ZorvikTheme::slate}) {
            applyWidgetTheme(&workspace, theme);
            QVERIFY(near(shown(*rail->homeButton(), {22, 4}), theme.accent()));
            ServerRailButton& button = *rail->serverButtons().first();
            QVERIFY(near(shown(button, {1, button.iconRect().center().y()}), theme.textPrimary()));
            // A point of the rail column itself shows the theme's rail colour.
            QVERIFY(near(shown(*rail, {34, 300}), theme.bgRail()));
        }
    }

    void serverListFollowsTheStoreById()
    {
        StoreFixture f;
        auto store = f.makeStore();
        ServerRailColumn rail(*store);
        showThemed(rail, store->theme(), {68, 500});
        // An empty store gives an empty rail.
        QVERIFY(rail.serverButtons().isEmpty());

        store->setServers(
            {server(QStringLiteral("a")), server(QStringLiteral("b")), server(QStringLiteral("c"))});
        // QPointer turns null if a button is deleted, which is how the test tells kept buttons
        // from recreated ones.
        QPointer<ServerRailButton> b = rail.serverButton(QStringLiteral("b"));
        QPointer<ServerRailButton> c = rail.serverButton(QStringLiteral("c"));
        // Reordered, one gone, one renamed: the remaining buttons stay, in the new order.
        ZorvikServer renamed = server(QStringLiteral("b"));
        renamed.name = QStringLiteral("Neu");
        store->setServers({server(QStringLiteral("c")), renamed});
        QCoreApplication::sendPostedEvents(); // layout
        // Deferred deletions are run now so the removed button is really gone before the counts
        // and pointers are checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(rail.serverButtons().size(), 2);
        QCOMPARE(rail.serverButtons()[0], c.data());
        // The kept buttons follow the store's new order, c before b.
        QCOMPARE(rail.serverButtons()[1], b.data());
        QCOMPARE(b->accessibleName(), QStringLiteral("Neu"));
        // A name that looks like markup is shown as typed, also in the tooltip.
        renamed.name = QStringLiteral("<b>Fett</b> & Co");
        store->setServers({server(QStringLiteral("c")), renamed});
        // Parsing the tooltip as HTML gives back the typed name, tags and ampersand included, so
        // it was escaped.
        QTextDocument tooltip;
        tooltip.setHtml(b->toolTip());
        QCOMPARE(tooltip.toPlainText(), renamed.name);
        // The new order also holds on screen: b is laid out below c.
        QVERIFY(b->y() > c->y());
        QVERIFY(!rail.serverButton(QStringLiteral("a")));
    }
};

// Generates main() and runs the private slots, with each _data slot supplying rows.
QTEST_MAIN(tst_NavigationRail)
#include "tst_navigation_rail.moc"
