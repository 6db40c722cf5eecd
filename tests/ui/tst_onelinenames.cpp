// Names from the server are drawn on one line in the navigation column and the panels, whatever line breaks
// they carry: such a name looks exactly like the same name with blanks.
#include "TestSupport.h"
#include "ViewFixture.h"
#include "model/ZorvikText.h"
#include "ui/community/FriendRow.h"
#include "ui/community/MemberRow.h"
#include "ui/conversation/VoiceParticipantTile.h"
#include "ui/navigation/ChannelRowButton.h"
#include "ui/navigation/ConversationRow.h"
#include "ui/navigation/ServerHeaderView.h"
#include "ui/navigation/UserPanelView.h"
#include "ui/navigation/VoiceConnectionView.h"
#include "ui/navigation/VoiceParticipantLines.h"

#include <QTest>

#include <functional>
#include <memory>

using namespace zorvik::test;

namespace {

// Builds the view with the given name in it, in a store of its own.
using NameView = std::function<std::unique_ptr<QWidget>(ZorvikStore&, const QString& name)>;

// Builds a user whose id and username stay fixed, so between two renders only the display name
// differs; the user panel and member row draw that name.
ZorvikUser userNamed(const QString& name)
{
    ZorvikUser user;
    user.id = u"usr_anna"_qs;
    user.username = u"anna"_qs;
    user.display_name = name;
    return user;
}

} // namespace

// Registers the builder function type so that QTest::addColumn and QFETCH can carry it as a data
// column. Each row of the drawing test is then just a different way to build a view around a name.
Q_DECLARE_METATYPE(NameView)

class OneLineNamesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each test function gets a fresh fixture, and cleanup destroys it, so no store or server
    // state from one row reaches the next.
    void init() { m_fixture = std::make_unique<ViewFixture>(); }
    void cleanup() { m_fixture.reset(); }

    void lineBreaksBecomeBlanks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("none") << u"Kaffee"_qs << u"Kaffee"_qs;
        QTest::newRow("newline") << u"erste\nzweite"_qs << u"erste zweite"_qs;
        // A Windows line end is one break: "\r\n" gives a single blank, not two.
        QTest::newRow("windows") << u"erste\r\nzweite"_qs << u"erste zweite"_qs;
        QTest::newRow("many") << u"a\n\n\u2028b\u2029c\u0085d\x0B\x0C"_qs << u"a b c d "_qs;
        // Only line breaks are replaced: leading, doubled and trailing spaces come back unchanged,
        // so the result is not a trim or a whitespace collapse.
        QTest::newRow("blanks stay") << u"  a  b "_qs << u"  a  b "_qs;
    }
    void lineBreaksBecomeBlanks()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(ZorvikText::oneLine(text), expected);
    }

    void namesAreDrawnOnOneLine_data()
    {
        QTest::addColumn<NameView>("view");
        // Where the name's text begins; what is left of it (an avatar's initials) is not compared.
        QTest::addColumn<int>("textLeft");
        QTest::newRow("server header") << NameView([](ZorvikStore& store, const QString& name) {
            auto header = std::make_unique<ServerHeaderView>(store);
            header->setName(name);
            return std::unique_ptr<QWidget>(std::move(header));
        }) << 0;
        QTest::newRow("channel row") << NameView([](ZorvikStore&, const QString& name) {
            auto row = std::make_unique<ChannelRowButton>();
            row->setChannel(name, false);
            return std::unique_ptr<QWidget>(std::move(row));
        }) << 0;
        QTest::newRow("voice participant") << NameView([](ZorvikStore&, const QString& name) {
            auto lines = std::make_unique<VoiceParticipantLines>();
            ZorvikVoiceParticipant participant;
            participant.user_id = u"usr_jonas"_qs;
            participant.display_name = name;
            lines->setParticipants({participant});
            return std::unique_ptr<QWidget>(std::move(lines));
        }) << 0;
        QTest::newRow("conversation row") << NameView([](ZorvikStore&, const QString& name) {
            ZorvikDm dm;
            dm.id = u"dm_1"_qs;
            dm.type = u"dm"_qs;
            dm.name = name;
            // Both the title and the preview line get the name, so a break in either would change
            // the row's picture.
            dm.last_message_preview = name;
            return std::unique_ptr<QWidget>(std::make_unique<ConversationRow>(dm));
        }) << 0;
        QTest::newRow("user panel") << NameView([](ZorvikStore& store, const QString& name) {
            // The user panel takes its name from the store's signed-in user rather than from a
            // setter, so the name is put there before the view is built.
            store.setMe(userNamed(name));
            return std::unique_ptr<QWidget>(std::make_unique<UserPanelView>(store));
        }) << 51;
        QTest::newRow("voice place") << NameView([](ZorvikStore& store, const QString& name) {
            ZorvikChannel room;
            room.id = u"ch_room"_qs;
            room.type = u"voice"_qs;
            room.name = name;
            ZorvikServer server;
            server.id = u"srv_1"_qs;
            // The server and the voice room both carry the name. Marking the room as the connected
            // voice channel is what makes VoiceConnectionView show it.
            server.name = name;
            server.channels = {room};
            store.setServers({server});
            store.setConnectedVoiceChannelId(room.id);
            return std::unique_ptr<QWidget>(std::make_unique<VoiceConnectionView>(store));
        }) << 0;
        QTest::newRow("member row") << NameView([](ZorvikStore& store, const QString& name) {
            return std::unique_ptr<QWidget>(std::make_unique<MemberRow>(store, userNamed(name)));
        }) << 40;
        QTest::newRow("friend row") << NameView([](ZorvikStore& store, const QString& name) {
            ZorvikFriend entry;
            entry.id = u"usr_jonas"_qs;
            entry.username = u"jonas"_qs;
            entry.display_name = name;
            entry.relationship = u"accepted"_qs;
            return std::unique_ptr<QWidget>(std::make_unique<FriendRow>(store, entry));
        }) << 58;
        QTest::newRow("voice tile") << NameView([](ZorvikStore&, const QString& name) {
            ZorvikVoiceParticipant participant;
            participant.user_id = u"usr_jonas"_qs;
            participant.display_name = name;
            return std::unique_ptr<QWidget>(std::make_unique<VoiceParticipantTile>(participant));
        }) << 0;
    }
    void namesAreDrawnOnOneLine()
    {
        QFETCH(NameView, view);
        QFETCH(int, textLeft);
        // Compares whole pixel images. A name drawn on two lines would differ in pixels, and could
        // also differ in size through sizeHint, from the same name with a blank.
        const QImage broken = drawn(view, u"Kaffee\nKuchen"_qs, textLeft);
        QCOMPARE(broken, drawn(view, u"Kaffee Kuchen"_qs, textLeft));
        // The name is drawn at all: a different name looks different.
        QVERIFY(broken != drawn(view, u"Kaffee Torte"_qs, textLeft));
    }

private:
    // Renders one view into an image. It uses a new store from the fixture for each call, so two
    // renders never share state, and the fixed graphite theme keeps colours equal between the
    // compared images.
    QImage drawn(const NameView& make, const QString& name, int textLeft)
    {
        auto store = m_fixture->makeStore();
        std::unique_ptr<QWidget> view = make(*store, name);
        applyWidgetTheme(view.get(), ZorvikTheme::graphite);
        // Sizes the view to at least 240 by 20 pixels, so an empty or tiny size hint still leaves
        // room for the text to be drawn.
        view->resize(qMax(view->sizeHint().width(), 240), qMax(view->sizeHint().height(), 20));
        const QImage image = view->grab().toImage();
        // Keeps the columns from textLeft to the right edge at full height. For example, with
        // textLeft 58 on a 240-pixel-wide friend row, 182 columns remain.
        return image.copy(textLeft, 0, image.width() - textLeft, image.height());
    }

    std::unique_ptr<ViewFixture> m_fixture;
};

QTEST_MAIN(OneLineNamesTest)
#include "tst_onelinenames.moc"
