// The friends hub: tabs and their filters, the request field, and the actions of each row.
#include "SignedInFixture.h"
#include "ui/community/FriendRow.h"
#include "ui/community/FriendsHubView.h"
#include "ui/kit/ElidedLabel.h"
#include "ui/kit/TintedButton.h"
#include "ui/shell/workspace/MainStageColumn.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace zorvik::test;

namespace {

// Window size given to showThemed in every test that puts the hub on screen; the tests that only
// read rows never show it.
constexpr QSize hubSize(760, 560);

// Collects the usernames in the order hub.rows() yields them, so each QCOMPARE against a list
// checks the order of the rows as well as which rows are there.
QStringList usernames(const FriendsHubView& hub)
{
    QStringList out;
    for (const FriendRow* row : hub.rows())
        out.append(row->entry().username);
    return out;
}

// Returns the first row whose entry has this username, or nullptr when none does; the waits below
// rely on that nullptr to see a row appear or vanish.
FriendRow* rowOf(const FriendsHubView& hub, const QString& username)
{
    for (FriendRow* row : hub.rows()) {
        if (row->entry().username == username)
            return row;
    }
    return nullptr;
}

// Reads the visible text of each action: a button gives its label, a QLabel its text, and any
// other widget is skipped, so the list can be shorter than actions().
QStringList actionTexts(const FriendRow* row)
{
    QStringList out;
    for (QWidget* action : row->actions()) {
        if (auto* button = qobject_cast<QAbstractButton*>(action))
            out.append(button->text());
        else if (auto* label = qobject_cast<QLabel*>(action))
            out.append(label->text());
    }
    return out;
}

// Only buttons match, so a label with the same text is never returned; the result is nullptr when
// no button carries the text.
QAbstractButton* action(const FriendRow* row, const QString& text)
{
    for (QWidget* w : row->actions()) {
        if (auto* button = qobject_cast<QAbstractButton*>(w); button && button->text() == text)
            return button;
    }
    return nullptr;
}

// Builds a friend whose id is also its username and whose display name is the id upper-cased, e.g.
// "on" gives "ON"; passing std::nullopt for online leaves the flag unset rather than false.
ZorvikFriend entry(const QString& id, const QString& relationship, std::optional<bool> online,
                   std::optional<QString> status = std::nullopt)
{
    ZorvikFriend f;
    f.id = id;
    f.username = id;
    f.display_name = id.toUpper();
    f.relationship = relationship;
    f.online = online;
    f.status = std::move(status);
    return f;
}

} // namespace

class tst_Friends : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs on the fixture's own friend list: the online tab is the default, all adds a fourth
    // friend, and pending shows one row with accept and decline and one with just the pending
    // text.
    void tabsFilterTheDemoFriends()
    {
        SignedInFixture f;
        FriendsHubView hub(*f.store);
        showThemed(hub, ZorvikTheme::graphite, hubSize);

        QCOMPARE(hub.tab(), QStringLiteral("online"));
        QVERIFY(hub.tabButton(QStringLiteral("online"))->isSelected());
        QCOMPARE(usernames(hub), QStringList({"jonas", "lena", "mehmet"}));
        QTest::mouseClick(hub.tabButton(QStringLiteral("all")), Qt::LeftButton);
        QCOMPARE(usernames(hub), QStringList({"jonas", "lena", "mehmet", "sophie"}));
        QVERIFY(!hub.tabButton(QStringLiteral("online"))->isSelected());
        // A friend shown only on the all tab offers just the message action.
        QCOMPARE(actionTexts(rowOf(hub, QStringLiteral("sophie"))), QStringList{QStringLiteral("Nachricht")});
        QCOMPARE(rowOf(hub, QStringLiteral("mehmet"))->usernameLabel()->text(), QStringLiteral("@mehmet"));
        QTest::mouseClick(hub.tabButton(QStringLiteral("pending")), Qt::LeftButton);
        settle();
        QCOMPARE(usernames(hub), QStringList({"felix", "emma"}));
        QCOMPARE(actionTexts(rowOf(hub, QStringLiteral("felix"))), QStringList({"Annehmen", "Ablehnen"}));
        QCOMPARE(actionTexts(rowOf(hub, QStringLiteral("emma"))), QStringList{QStringLiteral("Ausstehend")});
    }

    // Expected rows per tab: online keeps accepted friends whose flag is true, so "status-only",
    // with status text but no flag, is left out; all keeps accepted friends whatever their flag;
    // pending keeps incoming and outgoing requests; the blocked entry shows on no tab; an unknown
    // key gives the same list as all.
    void onlineReadsTheRawFlag_data()
    {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("online") << QStringLiteral("online") << QStringList{QStringLiteral("on")};
        QTest::newRow("all") << QStringLiteral("all") << QStringList({"on", "status-only", "off"});
        QTest::newRow("pending") << QStringLiteral("pending") << QStringList({"in", "out"});
        QTest::newRow("unknown key") << QStringLiteral("x") << QStringList({"on", "status-only", "off"});
    }

    void onlineReadsTheRawFlag()
    {
        QFETCH(QString, tab);
        QFETCH(QStringList, shown);
        SignedInFixture f;
        f.store->setFriends({entry(QStringLiteral("on"), QStringLiteral("accepted"), true),
                             entry(QStringLiteral("status-only"), QStringLiteral("accepted"), std::nullopt,
                                   QStringLiteral("online")),
                             entry(QStringLiteral("in"), QStringLiteral("incoming"), true),
                             entry(QStringLiteral("off"), QStringLiteral("accepted"), false),
                             entry(QStringLiteral("odd"), QStringLiteral("blocked"), true),
                             entry(QStringLiteral("out"), QStringLiteral("outgoing"), true)});
        FriendsHubView hub(*f.store);
        // setTab works on a hub that is never shown; settle() lets the rows be rebuilt before they
        // are read.
        hub.setTab(tab);
        settle();
        QCOMPARE(usernames(hub), shown);
    }

    void requestFieldEnablesOnTextAndEmptiesAtOnce()
    {
        SignedInFixture f;
        FriendsHubView hub(*f.store);
        showThemed(hub, ZorvikTheme::graphite, hubSize);
        QVERIFY(QTest::qWaitForWindowActive(&hub));
        hub.addField()->setFocus();
        QVERIFY(!hub.sendButton()->isEnabled());
        hub.addField()->setText(QStringLiteral(" \t ")); // typed, the tab would move the focus
        QVERIFY(!hub.sendButton()->isEnabled());
        // Return in the field does nothing.
        QTest::keyClick(hub.addField(), Qt::Key_Return);
        hub.addField()->setText(QStringLiteral("  lukas "));
        // Surrounding spaces do not matter; any text left after trimming enables the button.
        QVERIFY(hub.sendButton()->isEnabled());
        QTest::mouseClick(hub.sendButton(), Qt::LeftButton);
        // The field clears on the click itself, before the server answers, and the button goes
        // back to disabled with it.
        QVERIFY(hub.addField()->text().isEmpty());
        QVERIFY(!hub.sendButton()->isEnabled());
        // A click leaves the caret in the field; the keyboard reaches the button with Tab.
        QVERIFY(hub.addField()->hasFocus());
        QTest::keyClicks(hub.addField(), QStringLiteral("@sophie"));
        QTest::keyClick(hub.addField(), Qt::Key_Tab);
        QVERIFY(hub.sendButton()->hasFocus());
        // Space on the focused button sends just as the click did, so a request can be made from
        // the keyboard alone.
        QTest::keyClick(hub.sendButton(), Qt::Key_Space);
        QVERIFY(hub.addField()->text().isEmpty());

        // The store trims the names and drops the "@"; both requests reach the server.
        QVERIFY(waitUntil([&] {
            // Waits for both requests, since they leave asynchronously after the field has already
            // cleared.
            return f.server.requestsTo(QStringLiteral("POST"), QStringLiteral("/api/friends/request"))
                       .size() == 2;
        }));
        QStringList sent;
        for (const auto& r :
             f.server.requestsTo(QStringLiteral("POST"), QStringLiteral("/api/friends/request")))
            sent.append(r.jsonBody().value(QStringLiteral("username")).toString());
        // Sorted because the two requests can reach the server in either order.
        sent.sort();
        QCOMPARE(sent, QStringList({"lukas", "sophie"}));
        hub.setTab(QStringLiteral("pending"));
        QVERIFY(waitUntil([&] { return rowOf(hub, QStringLiteral("lukas")) != nullptr; }));
        // The request just sent appears under pending with only the pending text, no accept or
        // decline.
        QCOMPARE(actionTexts(rowOf(hub, QStringLiteral("lukas"))), QStringList{QStringLiteral("Ausstehend")});
    }

    // Either button takes the request off the pending tab; only accepting leaves the user on the
    // all tab afterwards.
    void answersToARequest_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("friendsAfter");
        QTest::newRow("accept") << QStringLiteral("Annehmen") << true;
        QTest::newRow("decline") << QStringLiteral("Ablehnen") << false;
    }

    void answersToARequest()
    {
        QFETCH(QString, button);
        QFETCH(bool, friendsAfter);
        SignedInFixture f;
        FriendsHubView hub(*f.store);
        showThemed(hub, ZorvikTheme::graphite, hubSize);
        QTest::mouseClick(hub.tabButton(QStringLiteral("pending")), Qt::LeftButton);
        QTest::mouseClick(action(rowOf(hub, QStringLiteral("felix")), button), Qt::LeftButton);
        // Waiting for the row to go shows the store has handled the answer before the other tab is
        // checked.
        QVERIFY(waitUntil([&] { return rowOf(hub, QStringLiteral("felix")) == nullptr; }));
        QTest::mouseClick(hub.tabButton(QStringLiteral("all")), Qt::LeftButton);
        QCOMPARE(rowOf(hub, QStringLiteral("felix")) != nullptr, friendsAfter);
        const auto answers =
            f.server.requestsTo(QStringLiteral("POST"), QStringLiteral("/api/friends/respond"));
        QCOMPARE(answers.size(), 1);
        // The answer names the user by id, which differs from the username shown in the row.
        QCOMPARE(answers.first().jsonBody().value(QStringLiteral("user_id")).toString(),
                 QStringLiteral("usr_felix"));
    }

    // Clicking the message action switches the store to that friend's direct channel and the main
    // area to chat.
    void messageOpensTheConversation()
    {
        SignedInFixture f;
        FriendsHubView hub(*f.store);
        showThemed(hub, ZorvikTheme::graphite, hubSize);
        QTest::mouseClick(action(rowOf(hub, QStringLiteral("lena")), QStringLiteral("Nachricht")),
                          Qt::LeftButton);
        QVERIFY(waitUntil([&] { return f.store->activeChannelId() == QStringLiteral("dm_anna_lena"); }));
        QCOMPARE(f.store->mainArea(), MainArea::chat);
    }

    // The stage keeps the same hub while the area stays friends; leaving for another area and
    // coming back gives a hub with the default tab and an empty field.
    void tabAndFieldStartAfreshOnTheStage()
    {
        SignedInFixture f;
        f.store->setMainArea(MainArea::friends);
        MainStageColumn stage(*f.store);
        // qobject_cast yields nullptr if the stage shows anything other than a hub, which the
        // QVERIFY catches.
        auto* hub = qobject_cast<FriendsHubView*>(stage.areaView());
        QVERIFY(hub);
        hub->setTab(QStringLiteral("pending"));
        hub->addField()->setText(QStringLiteral("jemand"));
        f.store->setMainArea(MainArea::friends); // an equal assignment keeps the hub
        QCOMPARE(hub->tab(), QStringLiteral("pending"));
        f.store->setMainArea(MainArea::discover);
        f.store->setMainArea(MainArea::friends);
        settle();
        // Read again from the stage, as the earlier pointer need not be the view the stage shows
        // now.
        hub = qobject_cast<FriendsHubView*>(stage.areaView());
        QVERIFY(hub);
        QCOMPARE(hub->tab(), QStringLiteral("online"));
        QVERIFY(hub->addField()->text().isEmpty());
    }
};

// QTEST_MAIN creates the application and runs every private slot, calling each _data slot first to
// feed its rows.
QTEST_MAIN(tst_Friends)
#include "tst_friends.moc"
