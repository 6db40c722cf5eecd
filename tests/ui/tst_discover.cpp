// The public server directory: cards from the store's list in an adaptive grid, and joining.
#include "SignedInFixture.h"
#include "ui/community/DiscoverServerCard.h"
#include "ui/community/DiscoverServersView.h"
#include "ui/kit/AdaptiveGridLayout.h"
#include "ui/kit/ElidedLabel.h"
#include "ui/kit/TintedButton.h"

#include <QLabel>
#include <QTest>

using namespace zorvik::test;

namespace {

// Builds a directory entry. Member count, description and membership stay nullopt unless passed.
ZorvikDiscoverServer entry(const QString& id, const QString& name, std::optional<qint64> members,
                           std::optional<QString> description = std::nullopt,
                           std::optional<bool> isMember = std::nullopt)
{
    ZorvikDiscoverServer s;
    s.id = id;
    s.name = name;
    s.member_count = members;
    s.description = std::move(description);
    s.is_member = isMember;
    return s;
}

} // namespace

class tst_Discover : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cardsShowEachEntry()
    {
        SignedInFixture f;
        const QString longText =
            QStringLiteral("Ein sehr langer Text über alles, was diese Runde ausmacht. ").repeated(8);
        // Four entries: "a" without a count, "b" with zero members and an empty description, "c"
        // with the long text and membership, and "d" explicitly not a member.
        f.store->setDiscoverServers(
            {entry(QStringLiteral("a"), QStringLiteral("x"), std::nullopt),
             entry(QStringLiteral("b"), QStringLiteral("bergfreunde"), 0, QString()),
             entry(QStringLiteral("c"), QStringLiteral("Chor"), 12, longText, true),
             entry(QStringLiteral("d"), QStringLiteral("Dart"), 3, std::nullopt, false)});
        DiscoverServersView view(*f.store);
        showThemed(view, ZorvikTheme::graphite, QSize(800, 600));
        settle();

        const QList<DiscoverServerCard*> cards = view.cards();
        QCOMPARE(cards.size(), 4);
        // The one-letter name "x" gives monogram "X", and "bergfreunde" gives "BE". A missing
        // member count reads "1 Mitglieder", while zero reads "0 Mitglieder".
        QCOMPARE(cards[0]->monogram(), QStringLiteral("X"));
        QCOMPARE(cards[1]->monogram(), QStringLiteral("BE"));
        QCOMPARE(cards[0]->countLabel()->text(), QStringLiteral("1 Mitglieder"));
        QCOMPARE(cards[1]->countLabel()->text(), QStringLiteral("0 Mitglieder"));
        QCOMPARE(cards[2]->countLabel()->text(), QStringLiteral("12 Mitglieder"));
        // The description hides when it is absent or empty. Eight repetitions of the long text are
        // cut to two visible lines and marked elided.
        QVERIFY(cards[0]->descriptionLabel()->isHidden());
        QVERIFY(cards[1]->descriptionLabel()->isHidden());
        QVERIFY(cards[2]->descriptionLabel()->isVisible());
        QCOMPARE(cards[2]->descriptionLabel()->visibleLines(cards[2]->descriptionLabel()->width()).size(), 2);
        QVERIFY(cards[2]->descriptionLabel()->isElided());
        // "Geöffnet" appears only where is_member is true; both false and absent show "Beitreten".
        QCOMPARE(cards[0]->joinButton()->text(), QStringLiteral("Beitreten"));
        QCOMPARE(cards[2]->joinButton()->text(), QStringLiteral("Geöffnet"));
        QCOMPARE(cards[3]->joinButton()->text(), QStringLiteral("Beitreten"));

        // 800 wide, 16 padding each side: three columns of at least 240 fit, and fill the width.
        QCOMPARE(view.grid()->columnCount(768), 3);
        // With 14 between columns, 768 − 2 × 14 = 740, divided by 3 gives 246 per card in integer
        // division. The fourth card wraps to a second row under the first.
        QCOMPARE(cards[0]->width(), (768 - 2 * 14) / 3);
        QCOMPARE(cards[3]->x(), cards[0]->x());
        QVERIFY(cards[3]->y() > cards[0]->y());
        QCOMPARE(cards[1]->y(), cards[0]->y());

        // The icon in the server's colour, or the fallback one.
        const QImage shot = cards[0]->grab().toImage();
        QCOMPARE(shot.pixelColor(cards[0]->icon()->geometry().topLeft() + QPoint(20, 4)),
                 QColor(0xD9, 0x8A, 0x3C));

        // A theme change reaches every card without rebuilding it.
        const ZorvikTheme paper = ZorvikTheme::paper;
        applyWidgetTheme(&view, paper);
        // The same card pointer after the theme change shows the cards were kept. Their count text
        // colour and top-middle background then follow paper.
        QCOMPARE(view.cards().first(), cards[0]);
        QLabel* count = cards[0]->countLabel();
        QCOMPARE(count->palette().color(count->foregroundRole()), paper.textSecondary());
        QCOMPARE(cards[0]->grab().toImage().pixelColor(cards[0]->width() / 2, 4), paper.bgElevated());
    }

    void gridColumns_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        // With a minimum of 240 and spacing of 14, n columns need n × 240 + (n − 1) × 14 pixels:
        // 240 for one, 494 for two, 748 for three. So 493 stays at one column and 494 switches to
        // two.
        QTest::newRow("narrow") << 200 << 1;
        QTest::newRow("one") << 493 << 1;
        QTest::newRow("two") << 494 << 2;
        QTest::newRow("three") << 748 << 3;
    }

    void gridColumns()
    {
        QFETCH(int, width);
        QFETCH(int, columns);
        AdaptiveGridLayout grid(240, 0, 14);
        QCOMPARE(grid.columnCount(width), columns);
        // Voice tiles stop growing at 240 and the grid is centred.
        AdaptiveGridLayout capped(180, 240, 14);
        // Only the cap is checked, at each row's width.
        QVERIFY(capped.columnWidth(width) <= 240);
    }

    void joiningAPublicServer()
    {
        // Jonas is in the Kaffeeklatsch but not in Bergwandern Allgäu.
        SignedInFixture f(QStringLiteral("jonas"));
        // Selecting discover fills the list the view waits for; two cards are expected for this
        // user.
        f.store->selectDiscover();
        DiscoverServersView view(*f.store);
        showThemed(view, ZorvikTheme::graphite, QSize(800, 600));
        QVERIFY(waitUntil([&] { return view.cards().size() == 2; }));
        DiscoverServerCard* cafe = view.cards()[0];
        DiscoverServerCard* hiking = view.cards()[1];
        QCOMPARE(cafe->nameLabel()->text(), QStringLiteral("Kaffeeklatsch"));
        QCOMPARE(cafe->joinButton()->text(), QStringLiteral("Geöffnet"));
        QCOMPARE(hiking->nameLabel()->text(), QStringLiteral("Bergwandern Allgäu"));
        QCOMPARE(hiking->joinButton()->text(), QStringLiteral("Beitreten"));
        QCOMPARE(hiking->countLabel()->text(), QStringLiteral("5 Mitglieder"));

        QTest::mouseClick(hiking->joinButton(), Qt::LeftButton);
        QVERIFY(waitUntil([&] { return f.store->activeServerId() == QStringLiteral("srv_bergwandern"); }));
        QCOMPARE(f.store->mainArea(), MainArea::chat);
        QVERIFY(f.serverNamed(QStringLiteral("Bergwandern Allgäu")));

        // "Geöffnet" asks the server too, and opens the server.
        f.server.clearRequests();
        // Discover is reopened, and the test waits until the hiking card reads "Geöffnet", so the
        // click below hits cards that show the joined state.
        f.store->selectDiscover();
        QVERIFY(waitUntil([&] {
            return view.cards().size() == 2 &&
                   view.cards()[1]->joinButton()->text() == QStringLiteral("Geöffnet");
        }));
        // Clicking the café's "Geöffnet" must still send exactly one join-public POST before that
        // server opens.
        QTest::mouseClick(view.cards()[0]->joinButton(), Qt::LeftButton);
        QVERIFY(waitUntil([&] { return f.store->activeServerId() == QStringLiteral("srv_kaffeeklatsch"); }));
        QCOMPARE(f.server
                     .requestsTo(QStringLiteral("POST"),
                                 QStringLiteral("/api/servers/srv_kaffeeklatsch/join-public"))
                     .size(),
                 1);
    }

    // addScreenshotThemes supplies the theme column for the rows.
    void screenshots_data() { addScreenshotThemes(); }

    void screenshots()
    {
        QFETCH(ZorvikTheme, theme);
        SignedInFixture f(QStringLiteral("jonas"));
        // waitFor blocks until the directory has loaded, then the extra entry with no count and a
        // long description is appended to the loaded list.
        QCoro::waitFor(f.store->loadDiscoverServers());
        f.store->editDiscoverServers([](QList<ZorvikDiscoverServer>& list) {
            list.append(
                entry(QStringLiteral("extra"), QStringLiteral("fotografie am Morgen"), std::nullopt,
                      QStringLiteral("Sonnenaufgänge, Nebelbänke und das erste Licht über den Bergen – "
                                     "wir teilen Bilder, Tipps zur Ausrüstung und treffen uns zu "
                                     "Touren vor Tagesanbruch.")));
        });
        DiscoverServersView view(*f.store);
        showThemed(view, theme, QSize(820, 520));
        // Waits 200 ms after showing, then saves as "discover-" plus the theme's rawValue.
        QTest::qWait(200);
        saveScreenshot(view, QStringLiteral("discover-") + theme.rawValue());
    }
};

QTEST_MAIN(tst_Discover)
#include "tst_discover.moc"
