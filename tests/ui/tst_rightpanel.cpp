// The right panel: title per mode, members split by presence, pins, search, and member clicks.
#include "SignedInFixture.h"
#include "ui/community/MemberRow.h"
#include "ui/community/MessageCard.h"
#include "ui/community/RightPanelColumn.h"
#include "ui/kit/ElidedLabel.h"
#include "ui/kit/TintedButton.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

using namespace zorvik::test;

namespace {

// The size the panel is shown at in every test here, 252 by 640 pixels.
constexpr QSize panelSize(252, 640);

// The colour the label's text is drawn in.
QColor drawnTextColor(QLabel* label)
{
    // Reads the colour from the label's palette for its foreground role, which is where a row's
    // role colour ends up.
    return label->palette().color(label->foregroundRole());
}

// A widget with no opacity effect counts as fully opaque, 1.0. Offline rows are expected at 0.6.
qreal opacityOf(const QWidget* widget)
{
    const auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
    return effect ? effect->opacity() : 1.0;
}

QStringList names(const QList<MemberRow*>& rows)
{
    QStringList out;
    for (const MemberRow* row : rows)
        out.append(row->member().username);
    return out;
}

// Finds a member's row by username. It returns null when the panel shows no row for that username,
// and the tests then dereference it directly.
MemberRow* rowOf(const RightPanelColumn& panel, const QString& username)
{
    for (MemberRow* row : panel.memberRows()) {
        if (row->member().username == username)
            return row;
    }
    return nullptr;
}

// The Kaffeeklatsch server selected: its members loaded, the members mode on.
void openCafe(SignedInFixture& f)
{
    // Selects the server by name, then waits until the store holds its eight members, the number
    // of rows the presence test lists.
    f.store->selectServer(*f.serverNamed(QStringLiteral("Kaffeeklatsch")));
    QVERIFY(waitUntil([&] { return f.store->serverMembers().size() == 8; }));
}

// A member whose id and username are the same and whose display name is the id upper-cased. A
// nullopt leaves online, status or role colour absent, which is the case the presence rules test.
ZorvikUser member(const QString& id, std::optional<bool> online, std::optional<QString> status,
                  std::optional<QString> roleColor = std::nullopt)
{
    ZorvikUser u;
    u.id = id;
    u.username = id;
    u.display_name = id.toUpper();
    u.online = online;
    u.status = std::move(status);
    u.role_color = std::move(roleColor);
    return u;
}

} // namespace

Q_DECLARE_METATYPE(RightSidebarMode)

class tst_RightPanel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void titleAndPagePerMode_data()
    {
        QTest::addColumn<RightSidebarMode>("mode");
        QTest::addColumn<QString>("title");
        QTest::newRow("members") << RightSidebarMode::members << QStringLiteral("Mitglieder");
        QTest::newRow("pins") << RightSidebarMode::pins << QStringLiteral("Angepinnt");
        QTest::newRow("search") << RightSidebarMode::search << QStringLiteral("Suche");
    }

    void titleAndPagePerMode()
    {
        QFETCH(RightSidebarMode, mode);
        QFETCH(QString, title);
        SignedInFixture f;
        // The mode is set before the panel exists, so the panel must pick up the current mode when
        // it is built, not only on a later change.
        f.store->setRightMode(mode);
        RightPanelColumn panel(*f.store);
        showThemed(panel, ZorvikTheme::graphite, panelSize);
        QCOMPARE(panel.titleLabel()->text(), title);
        QCOMPARE(panel.searchField()->isVisible(), mode == RightSidebarMode::search);
        QCOMPARE(panel.closeButton()->accessibleName(), QStringLiteral("Schließen"));
        // The close button shows a pointing-hand cursor.
        QCOMPARE(panel.closeButton()->cursor().shape(), Qt::PointingHandCursor);

        // Moving between modes keeps the typed search text; the close button ends the panel's mode.
        f.store->setRightMode(RightSidebarMode::search);
        QTest::keyClicks(panel.searchField(), QStringLiteral("Kuchen"));
        f.store->setRightMode(mode);
        f.store->setRightMode(RightSidebarMode::search);
        QCOMPARE(panel.searchField()->text(), QStringLiteral("Kuchen"));
        // Closing sets the store's mode to none, and the title then clears to an empty string.
        QTest::mouseClick(panel.closeButton(), Qt::LeftButton);
        QCOMPARE(f.store->rightMode(), RightSidebarMode::none);
        QCOMPARE(panel.titleLabel()->text(), QString());
    }

    void membersSplitByPresenceAndFollowIt()
    {
        SignedInFixture f;
        openCafe(f);
        RightPanelColumn panel(*f.store);
        showThemed(panel, ZorvikTheme::graphite, panelSize);

        // Online in the store's order, then offline in the store's order (sophie offline, emma and
        // felix invisible or offline).
        QCOMPARE(names(panel.memberRows()),
                 QStringList({"anna", "jonas", "lena", "mehmet", "lukas", "sophie", "emma", "felix"}));
        // The headings count their groups after an em dash: five online and three offline out of
        // the eight members.
        QCOMPARE(panel.onlineHeading()->text(), QStringLiteral("ONLINE \u2014 5"));
        QCOMPARE(panel.offlineHeading()->text(), QStringLiteral("OFFLINE \u2014 3"));
        QCOMPARE(opacityOf(rowOf(panel, QStringLiteral("jonas"))), 1.0);
        QCOMPARE(opacityOf(rowOf(panel, QStringLiteral("sophie"))), 0.6);
        // Role colour, and the personal status under the name.
        MemberRow* anna = rowOf(panel, QStringLiteral("anna"));
        // Anna's name is drawn in her role colour, and lena's row shows her display name rather
        // than her username.
        QCOMPARE(drawnTextColor(anna->nameLabel()), QColor(0xE6, 0x7E, 0x22));
        QCOMPARE(anna->statusLabel()->text(), QStringLiteral("Erst Kaffee, dann alles andere"));
        QCOMPARE(rowOf(panel, QStringLiteral("lena"))->nameLabel()->text(), QStringLiteral("Lenchen"));
        QVERIFY(rowOf(panel, QStringLiteral("sophie"))->statusLabel()->isHidden());

        // Jonas turns invisible in his own client: the server's presence event moves his row.
        QPointer<MemberRow> jonasRow = rowOf(panel, QStringLiteral("jonas"));
        RecordingVoiceEngine jonasVoice;
        // A second client signs in as jonas and sets his status to invisible. The panel learns of
        // it only through the server's presence event, not through this store directly.
        auto jonas = f.signIn(QStringLiteral("jonas"), jonasVoice);
        QCoro::waitFor(jonas->updateProfile(QStringLiteral("Jonas Weber"), QStringLiteral("invisible"),
                                            QString(), QString()));
        QVERIFY(
            waitUntil([&] { return panel.offlineHeading()->text() == QStringLiteral("OFFLINE \u2014 4"); }));
        settle();
        QCOMPARE(names(panel.memberRows()),
                 QStringList({"anna", "lena", "mehmet", "lukas", "jonas", "sophie", "emma", "felix"}));
        QCOMPARE(panel.onlineHeading()->text(), QStringLiteral("ONLINE \u2014 4"));
        // The QPointer would be null if jonas's row had been destroyed and rebuilt; the same
        // widget must be moved into the offline group.
        QCOMPARE(rowOf(panel, QStringLiteral("jonas")), jonasRow.data()); // the same row, moved
        QCOMPARE(opacityOf(jonasRow), 0.6);
    }

    void headingsAndNameColors()
    {
        SignedInFixture f;
        f.store->setRightMode(RightSidebarMode::members);
        RightPanelColumn panel(*f.store);
        showThemed(panel, ZorvikTheme::paper, panelSize);
        // With no members, both headings are hidden rather than showing a count of zero.
        QVERIFY(panel.memberRows().isEmpty());
        QVERIFY(panel.onlineHeading()->isHidden() && panel.offlineHeading()->isHidden());

        // Member a is online with an empty role colour. Member b has no online flag but the status
        // "online", and an unreadable colour. Both count as online, giving two.
        f.store->setServerMembers({member(QStringLiteral("a"), true, std::nullopt, QStringLiteral("")),
                                   member(QStringLiteral("b"), std::nullopt, QStringLiteral("online"),
                                          QStringLiteral("kein-hex"))});
        QVERIFY(panel.onlineHeading()->isVisible());
        QVERIFY(panel.offlineHeading()->isHidden());
        QCOMPARE(panel.onlineHeading()->text(), QStringLiteral("ONLINE \u2014 2"));
        // An empty role colour is the theme's text; an unreadable one the fallback colour.
        QCOMPARE(drawnTextColor(rowOf(panel, QStringLiteral("a"))->nameLabel()),
                 ZorvikTheme(ZorvikTheme::paper).textPrimary());
        QCOMPARE(drawnTextColor(rowOf(panel, QStringLiteral("b"))->nameLabel()), QColor(0xD9, 0x8A, 0x3C));

        // A long name and status stay on one line each, cut at the panel's edge.
        ZorvikUser talker = member(QStringLiteral("e"), true, std::nullopt);
        talker.display_name = QStringLiteral("Maximiliane Theodora von Hohenstein-Wolkenburg");
        talker.custom_status = QStringLiteral("Heute den ganzen Tag unterwegs und nur selten am Rechner");
        f.store->setServerMembers({talker});
        settle();
        MemberRow* row = rowOf(panel, QStringLiteral("e"));
        // Both labels are elided when drawn, but the name label's text is still the whole name,
        // its height is one line of its font, and the row's accessible name is the full name.
        QVERIFY(row->nameLabel()->isElided() && row->statusLabel()->isElided());
        QCOMPARE(row->nameLabel()->text(), talker.display_name);
        QCOMPARE(row->nameLabel()->height(), row->nameLabel()->fontMetrics().height());
        QCOMPARE(row->accessibleName(), talker.display_name);

        // Absent online with an offline or invisible status counts as offline.
        f.store->setServerMembers({member(QStringLiteral("c"), std::nullopt, QStringLiteral("invisible")),
                                   member(QStringLiteral("d"), std::nullopt, QStringLiteral("offline"))});
        settle();
        // With no online members the online heading is hidden, and both members fall under the
        // offline heading.
        QVERIFY(panel.onlineHeading()->isHidden());
        QCOMPARE(panel.offlineHeading()->text(), QStringLiteral("OFFLINE \u2014 2"));
        QCOMPARE(names(panel.memberRows()), QStringList({"c", "d"}));
    }

    void memberClickOpensTheConversationExceptOwnRow()
    {
        SignedInFixture f;
        openCafe(f);
        RightPanelColumn panel(*f.store);
        showThemed(panel, ZorvikTheme::graphite, panelSize);
        // Clears the requests made while loading, so only requests caused by the clicks below are
        // counted.
        f.server.clearRequests();

        QTest::mouseClick(rowOf(panel, QStringLiteral("anna")), Qt::LeftButton);
        // Waits 200 ms, then checks that clicking anna's row sent no request to open a
        // conversation and left the members mode on.
        QTest::qWait(200);
        QVERIFY(f.server.requestsTo(QStringLiteral("POST"), QStringLiteral("/api/dms")).isEmpty());
        QCOMPARE(f.store->rightMode(), RightSidebarMode::members);

        QTest::mouseClick(rowOf(panel, QStringLiteral("jonas")), Qt::LeftButton);
        // Clicking jonas's row opens the direct conversation and closes the panel's mode. Exactly
        // one POST is sent, naming jonas's user id.
        QVERIFY(waitUntil([&] { return f.store->activeChannelId() == QStringLiteral("dm_anna_jonas"); }));
        QCOMPARE(f.store->rightMode(), RightSidebarMode::none);
        const auto posts = f.server.requestsTo(QStringLiteral("POST"), QStringLiteral("/api/dms"));
        QCOMPARE(posts.size(), 1);
        QCOMPARE(posts.first().jsonBody().value(QStringLiteral("user_id")).toString(),
                 QStringLiteral("usr_jonas"));
    }

    void pinsShowTheChannelsPinnedMessages()
    {
        SignedInFixture f;
        openCafe(f);
        f.store->setRightMode(RightSidebarMode::pins);
        RightPanelColumn panel(*f.store);
        showThemed(panel, ZorvikTheme::graphite, panelSize);
        // No pin cards exist until the pinned messages for that channel are loaded into the store.
        // After loading there is one card.
        QVERIFY(panel.pinCards().isEmpty());
        QCoro::waitFor(f.store->loadPinnedMessages(QStringLiteral("ch_kaffeeklatsch_willkommen")));
        QCOMPARE(panel.pinCards().size(), 1);
        QCOMPARE(panel.pinCards().first()->nameLabel()->text(), QStringLiteral("Anna Schneider"));
        QVERIFY(panel.pinCards().first()->contentLabel()->text().startsWith(
            QStringLiteral("Herzlich willkommen")));
    }

    void searchSendsTheTextAsTypedAndKeepsIt()
    {
        SignedInFixture f;
        openCafe(f);
        f.store->setRightMode(RightSidebarMode::search);
        RightPanelColumn panel(*f.store);
        showThemed(panel, ZorvikTheme::graphite, panelSize);
        QVERIFY(panel.searchField()->text().isEmpty());
        f.server.clearRequests();

        panel.searchField()->setFocus();
        // The query is typed with a blank on each side. The field keeps both blanks, while the
        // request starts "q=Kuchen&server_id=", so it is sent trimmed and scoped to the server.
        QTest::keyClicks(panel.searchField(), QStringLiteral(" Kuchen "));
        QTest::keyClick(panel.searchField(), Qt::Key_Return);
        QVERIFY(waitUntil([&] { return !panel.resultCards().isEmpty(); }));
        QCOMPARE(panel.searchField()->text(), QStringLiteral(" Kuchen "));
        const auto searches = f.server.requestsTo(QStringLiteral("GET"), QStringLiteral("/api/search"));
        QCOMPARE(searches.size(), 1);
        QVERIFY(searches.first().query.startsWith(QStringLiteral("q=Kuchen&server_id=")));
        // Each result's content contains the search word, matched without regard to case.
        for (const MessageCard* card : panel.resultCards())
            QVERIFY(card->contentLabel()->text().contains(QStringLiteral("kuchen"), Qt::CaseInsensitive));

        // Only blanks: the store clears the results without asking the server.
        panel.searchField()->setText(QStringLiteral("   "));
        QTest::keyClick(panel.searchField(), Qt::Key_Return);
        settle();
        QVERIFY(panel.resultCards().isEmpty());
        // The search request count is still one, so the blank-only search reached no server.
        QCOMPARE(f.server.requestsTo(QStringLiteral("GET"), QStringLiteral("/api/search")).size(), 1);
    }
};

QTEST_MAIN(tst_RightPanel)
#include "tst_rightpanel.moc"
