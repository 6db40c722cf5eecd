// What a screen reader reads of the painted badges and panels of the navigation, of a member whose
// nickname is blank, and of a picker.
#include "TestSupport.h"
#include "ViewFixture.h"
#include "ui/community/CreateOrJoinServerSheet.h"
#include "ui/community/MemberRow.h"
#include "ui/community/SettingsSheetView.h"
#include "ui/kit/ChoicePicker.h"
#include "ui/navigation/ChannelRowButton.h"
#include "ui/navigation/ConversationRow.h"
#include "ui/navigation/ServerRailButton.h"
#include "ui/navigation/UserPanelView.h"
#include "ui/navigation/VoiceConnectionView.h"
#include "ui/navigation/VoiceParticipantLines.h"

#include <QAccessible>
#include <QLabel>
#include <QTest>

using namespace zorvik::test;

namespace {

QString nameOf(QObject* object)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
    return iface ? iface->text(QAccessible::Name) : QStringLiteral("<none>");
}

// The id is "u_" plus the user name; the nickname is optional, so rows can tell an absent nickname
// from a blank one.
ZorvikUser user(const QString& username, const QString& displayName, const std::optional<QString>& nickname)
{
    ZorvikUser u;
    u.id = QStringLiteral("u_") + username;
    u.username = username;
    u.display_name = displayName;
    u.nickname = nickname;
    return u;
}

// The lower-cased name gives user name and id, while the display name keeps the given case, e.g.
// "Lukas" becomes "u_lukas".
ZorvikVoiceParticipant participant(const QString& name, bool muted)
{
    ZorvikVoiceParticipant p;
    p.user_id = QStringLiteral("u_") + name.toLower();
    p.username = name.toLower();
    p.display_name = name;
    p.muted = muted;
    return p;
}

// A single voice channel, "ch_tisch", is all the voice panel test needs to resolve a server and
// channel name.
ZorvikServer spieleabend(QMap<QString, qint64> unread, QMap<QString, qint64> mentions)
{
    ZorvikServer s;
    s.id = QStringLiteral("srv_spiele");
    s.name = QStringLiteral("Spieleabend");
    s.unread_by_channel = unread;
    s.mentions_by_channel = mentions;
    ZorvikChannel table;
    table.id = QStringLiteral("ch_tisch");
    table.type = QStringLiteral("voice");
    table.name = QStringLiteral("Spieltisch");
    s.channels = {table};
    return s;
}

} // namespace

using CountMap = QMap<QString, qint64>;
// The alias is needed because a comma inside the macro argument, as in QMap<QString, qint64>,
// would split it into two macro arguments.
Q_DECLARE_METATYPE(CountMap)
Q_DECLARE_METATYPE(ZorvikUser)
Q_DECLARE_METATYPE(QList<ZorvikVoiceParticipant>)

class tst_BadgeAccess : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Zero gives the bare channel name; 250 is read in full, not capped.
    void channelRowReadsItsUnreadCount_data()
    {
        QTest::addColumn<qint64>("unread");
        QTest::addColumn<QString>("name");
        QTest::newRow("none") << qint64(0) << QStringLiteral("termine");
        QTest::newRow("two") << qint64(2) << QStringLiteral("termine, 2 ungelesen");
        QTest::newRow("in full") << qint64(250) << QStringLiteral("termine, 250 ungelesen");
    }

    void channelRowReadsItsUnreadCount()
    {
        QFETCH(qint64, unread);
        QFETCH(QString, name);
        ChannelRowButton row;
        row.setChannel(QStringLiteral("termine"), false);
        // Unread is set after the channel so the name is rebuilt from both.
        row.setUnread(unread);
        QCOMPARE(nameOf(&row), name);
        QCOMPARE(QAccessible::queryAccessibleInterface(&row)->role(), QAccessible::Button);
        // Read back down as it is read.
        row.setUnread(0);
        // Setting the count back to zero drops the suffix again.
        QCOMPARE(nameOf(&row), QStringLiteral("termine"));
    }

    // Counts are summed over channels: unread 2 and 5 read as 7 ungelesen, mentions 1 and 2 as 3
    // Erwähnungen, with the singular for one.
    void serverButtonReadsUnreadAndMentions_data()
    {
        QTest::addColumn<CountMap>("unread");
        QTest::addColumn<CountMap>("mentions");
        QTest::addColumn<QString>("name");
        QTest::newRow("quiet") << CountMap{} << CountMap{} << QStringLiteral("Spieleabend");
        QTest::newRow("unread") << CountMap{{"a", 2}, {"b", 5}} << CountMap{}
                                << QStringLiteral("Spieleabend, 7 ungelesen");
        QTest::newRow("a mention") << CountMap{{"a", 2}} << CountMap{{"a", 1}}
                                   << QStringLiteral("Spieleabend, 2 ungelesen, 1 Erwähnung");
        QTest::newRow("mentions") << CountMap{{"a", 150}} << CountMap{{"a", 1}, {"b", 2}}
                                  << QStringLiteral("Spieleabend, 150 ungelesen, 3 Erwähnungen");
        // Without unread messages there is no badge, so nothing to read.
        QTest::newRow("mentions alone") << CountMap{} << CountMap{{"a", 1}} << QStringLiteral("Spieleabend");
    }

    void serverButtonReadsUnreadAndMentions()
    {
        QFETCH(CountMap, unread);
        QFETCH(CountMap, mentions);
        QFETCH(QString, name);
        // Built quiet and then updated with setServer, so the name must follow an update, not only
        // construction.
        ServerRailButton button(spieleabend({}, {}));
        QCOMPARE(nameOf(&button), QStringLiteral("Spieleabend"));
        button.setServer(spieleabend(unread, mentions));
        QCOMPARE(nameOf(&button), name);
    }

    void conversationRowReadsBadgeAndPreview()
    {
        ZorvikDm dm;
        dm.id = QStringLiteral("dm_1");
        dm.name = QStringLiteral("Jonas");
        dm.unread_count = 1234;
        dm.last_message_preview = QStringLiteral("Bis gleich!");
        ConversationRow row(dm);
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&row);
        // 1234 is read in full, and the preview becomes the description.
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Jonas, 1234 ungelesen"));
        QCOMPARE(iface->text(QAccessible::Description), QStringLiteral("Bis gleich!"));
        dm.unread_count = std::nullopt;
        dm.last_message_preview = std::nullopt;
        // Clearing both optionals and calling setDm empties the suffix and the description on the
        // same interface object.
        row.setDm(dm);
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Jonas"));
        QCOMPARE(iface->text(QAccessible::Description), QString());
    }

    void userPanelReadsNameAndHandle_data()
    {
        QTest::addColumn<ZorvikUser>("me");
        QTest::addColumn<QString>("name");
        // A nickname wins over the display name; a blank nickname falls back to the display name;
        // the handle is "@" plus the user name.
        QTest::newRow("display name")
            << user("anna", "Anna Berger", std::nullopt) << QStringLiteral("Anna Berger, @anna");
        QTest::newRow("nickname") << user("anna", "Anna Berger", "Anni") << QStringLiteral("Anni, @anna");
        QTest::newRow("blank nickname")
            << user("anna", "Anna Berger", " ") << QStringLiteral("Anna Berger, @anna");
    }

    void userPanelReadsNameAndHandle()
    {
        QFETCH(ZorvikUser, me);
        QFETCH(QString, name);
        StoreFixture f;
        auto store = f.makeStore();
        // The user is set before the panel is built, so its name comes from the store at
        // construction.
        store->setMe(me);
        UserPanelView panel(*store);
        QCOMPARE(nameOf(&panel), name);
    }

    void voicePanelReadsItsPlace()
    {
        StoreFixture f;
        auto store = f.makeStore();
        store->setServers({spieleabend({}, {})});
        // "ch_tisch" is the channel in the server set above, so the name reads "server / channel".
        store->setConnectedVoiceChannelId(QStringLiteral("ch_tisch"));
        VoiceConnectionView panel(*store);
        QCOMPARE(nameOf(&panel), QStringLiteral("Sprachverbindung, Spieleabend / Spieltisch"));
        // The sidebar tells the panel when the room changes.
        store->setConnectedVoiceChannelId(QStringLiteral("ch_weg"));
        // An id found in no server gives the "Aktiv" fallback once syncPlace rebuilds the name.
        panel.syncPlace();
        QCOMPARE(nameOf(&panel), QStringLiteral("Sprachverbindung, Aktiv"));
    }

    void voiceRoomReadsItsPeople_data()
    {
        QTest::addColumn<QList<ZorvikVoiceParticipant>>("people");
        QTest::addColumn<QString>("name");
        // An empty room has an empty name; muted people get ", stumm"; a blank display name falls
        // back to the user name.
        QTest::newRow("empty") << QList<ZorvikVoiceParticipant>{} << QString();
        QTest::newRow("two, one muted") << QList{participant("Lukas", false), participant("Lena", true)}
                                        << QStringLiteral("Im Sprachraum: Lukas; Lena, stumm");
        ZorvikVoiceParticipant blank = participant(" ", false);
        blank.username = QStringLiteral("emma");
        QTest::newRow("blank name") << QList{blank} << QStringLiteral("Im Sprachraum: emma");
    }

    void voiceRoomReadsItsPeople()
    {
        QFETCH(QList<ZorvikVoiceParticipant>, people);
        QFETCH(QString, name);
        VoiceParticipantLines lines;
        // A first list is set so the empty row proves the name is cleared, not just never set.
        lines.setParticipants({participant("Mehmet", false)});
        lines.setParticipants(people);
        QCOMPARE(nameOf(&lines), name);
    }

    // Fallback order is nickname, display name, user name, with names of only blanks or tabs
    // treated as missing.
    void memberNameIsNeverBlank_data()
    {
        QTest::addColumn<ZorvikUser>("member");
        QTest::addColumn<QString>("name");
        QTest::newRow("nickname") << user("lena", "Lena Vogel", "Leni") << QStringLiteral("Leni");
        QTest::newRow("blank nickname") << user("lena", "Lena Vogel", " ") << QStringLiteral("Lena Vogel");
        QTest::newRow("blanks everywhere") << user("lena", "\t ", "  ") << QStringLiteral("lena");
        QTest::newRow("no nickname") << user("lena", "Lena Vogel", std::nullopt)
                                     << QStringLiteral("Lena Vogel");
    }

    void memberNameIsNeverBlank()
    {
        QFETCH(ZorvikUser, member);
        QFETCH(QString, name);
        StoreFixture f;
        auto store = f.makeStore();
        MemberRow row(*store, member);
        QCOMPARE(nameOf(&row), name);
        QCOMPARE(QAccessible::queryAccessibleInterface(&row)->role(), QAccessible::Button);
    }

    void pickersAreNamedByTheirLabel_data()
    {
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QString>("picker");
        QTest::addColumn<QString>("label");
        QTest::newRow("Vorlage") << "create"
                                 << "templatePicker" << QStringLiteral("Vorlage");
        QTest::newRow("Status") << "settings"
                                << "statusPicker" << QStringLiteral("Status");
    }

    void pickersAreNamedByTheirLabel()
    {
        QFETCH(QString, sheet);
        QFETCH(QString, picker);
        QFETCH(QString, label);
        StoreFixture f;
        auto store = f.makeStore();
        // One owning pointer holds whichever sheet the row asks for, so both rows share the checks
        // below.
        std::unique_ptr<QWidget> view;
        if (sheet == QLatin1String("create"))
            view = std::make_unique<CreateOrJoinServerSheet>(*store);
        else
            view = std::make_unique<SettingsSheetView>(*store);
        auto* box = view->findChild<ChoicePicker*>(picker);
        QVERIFY(box);
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(box);
        QCOMPARE(iface->role(), QAccessible::ComboBox);
        QCOMPARE(iface->text(QAccessible::Name), label);
        QCOMPARE(iface->text(QAccessible::Value), box->currentText());
        QVERIFY(!box->currentText().isEmpty());
        // Index 1 when the current entry is the first, otherwise 0, so the picker needs at least
        // two entries.
        const int other = box->currentIndex() == 0 ? 1 : 0;
        box->setCurrentIndex(other);
        QCOMPARE(iface->text(QAccessible::Name), label);
        QCOMPARE(iface->text(QAccessible::Value), box->itemText(other));
        // Readers on Linux take a combo box's value from its text.
        QVERIFY(iface->textInterface());
        // The full text from 0 to characterCount must equal the new entry.
        QCOMPARE(iface->textInterface()->text(0, iface->textInterface()->characterCount()),
                 box->itemText(other));
        // The list of entries is still there for a reader to walk.
        QCOMPARE(iface->childCount(), 1);
        // The single child is the entry list, which must itself have children for a reader to
        // walk.
        QCOMPARE(iface->child(0)->childCount() > 0, true);
    }

    void aPickerWithoutANameReadsItsLabel()
    {
        QWidget form;
        auto* label = new QLabel(QStringLiteral("Sprache"), &form);
        auto* box = new ChoicePicker(&form);
        // The picker gets no name of its own; its name is expected to come from the label it is
        // buddied with.
        label->setBuddy(box);
        box->addItems({QStringLiteral("Deutsch"), QStringLiteral("English")});
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(box);
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Sprache"));
        // With nothing chosen explicitly, the first added item is current and becomes the value.
        QCOMPARE(iface->text(QAccessible::Value), QStringLiteral("Deutsch"));
    }
};

// Creates the application and runs the private slots in declaration order, each data-driven slot
// once per row.
QTEST_MAIN(tst_BadgeAccess)
#include "tst_badgeaccess.moc"
