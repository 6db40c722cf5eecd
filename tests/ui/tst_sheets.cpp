// The create and join sheets as the root view presents them: what enables their buttons, what
// reaches the server, and that they close first and start afresh.
#include "TestSupport.h"
#include "ViewFixture.h"
#include "ui/community/CreateChannelSheet.h"
#include "ui/community/CreateOrJoinServerSheet.h"
#include "ui/community/CreatePollSheet.h"
#include "ui/community/SheetColumn.h"
#include "ui/kit/NativeField.h"
#include "ui/kit/SegmentedControl.h"
#include "ui/kit/TintedButton.h"
#include "ui/shell/app/ZorvikRootView.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace zorvik::test;
using namespace Qt::StringLiterals;

namespace {

enum class Sheet
{
    server,
    channel,
    poll
};

// Maps a sheet to the object name of the QDialog that presents it; visibleSheet searches the root
// view's children by this name. The final empty return is reached only for a value outside the
// three enumerators.
QString dialogName(Sheet sheet)
{
    switch (sheet) {
    case Sheet::server:
        return QStringLiteral("createServerSheet");
    case Sheet::channel:
        return QStringLiteral("createChannelSheet");
    case Sheet::poll:
        return QStringLiteral("pollSheet");
    }
    return {};
}

void type(QWidget* sheet, const QString& field, const QString& text)
{
    auto* edit = sheet->findChild<NativeField*>(field)->lineEdit();
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    if (text.contains(u'\t'))
        edit->insert(text); // Tab moves the focus; a tab only gets in by pasting
    else
        QTest::keyClicks(edit, text);
    QCOMPARE(edit->text(), text);
}

// A picker's list as it opens: rows on the theme's field colour, the current one in its accent.
void checkOpenList(QWidget* sheet, ZorvikTheme theme)
{
    // Checks the first QComboBox in the sheet; a sheet without one is skipped with no check at
    // all.
    auto* picker = sheet->findChild<QComboBox*>();
    if (!picker)
        return;
    // The popup has to be exposed before its viewport can be grabbed, or the shot would show no
    // painted rows.
    picker->showPopup();
    QAbstractItemView* list = picker->view();
    QVERIFY(QTest::qWaitForWindowExposed(list->window()));
    const QImage shot = list->viewport()->grab().toImage();
    const QRect current = list->visualRect(list->model()->index(picker->currentIndex(), 0));
    // Uses row 1 as the other row when the current row is 0, and row 0 otherwise, so the picker
    // needs at least two entries.
    const QRect other = list->visualRect(list->model()->index(picker->currentIndex() == 0 ? 1 : 0, 0));
    // Samples three pixels in from the row's right edge, at its vertical centre, and expects the
    // exact elevated background colour there.
    QCOMPARE(shot.pixelColor(other.right() - 3, other.center().y()), theme.bgElevated());
    // The style shades its highlight a little.
    const QColor highlight = shot.pixelColor(current.right() - 3, current.center().y());
    // Sums the per-channel distance from the accent and allows at most 24 in total; for example, a
    // highlight that is 8, 8 and 5 off in red, green and blue gives 21 and passes. On a failure
    // the sampled colour's name is printed.
    QVERIFY2(qAbs(highlight.red() - theme.accent().red()) + qAbs(highlight.green() - theme.accent().green()) +
                     qAbs(highlight.blue() - theme.accent().blue()) <=
                 24,
             qPrintable(highlight.name()));
    // The row must be at least 8 px taller than one line of the picker's font.
    QVERIFY(current.height() >= QFontMetrics(picker->font()).height() + 8); // not a cramped menu
    picker->hidePopup();
}

TintedButton* button(QWidget* sheet, const QString& name)
{
    // Returns nullptr when the sheet has no button of that name; accentTinted relies on this to
    // skip the sheets that lack a create or send button.
    return sheet->findChild<TintedButton*>(name);
}

} // namespace

// Registers the enum so that it can be a QTest data column in the data-driven tests below.
Q_DECLARE_METATYPE(Sheet)

class tst_Sheets : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before every test function and every data row, so each one starts with a fresh fixture
    // server, store and root view. The login is awaited synchronously, and the test verifies that
    // it succeeded before going on.
    void init()
    {
        m_fixture = std::make_unique<ViewFixture>();
        m_store = m_fixture->makeStore();
        QCoro::waitFor(m_store->login(QStringLiteral("anna"), m_fixture->server.demoPassword()));
        QVERIFY(m_store->isAuthenticated());
        // A server and its first text channel are open, as when the menu or composer opens a sheet.
        const ZorvikServer server = m_store->servers().first();
        m_store->selectServer(server);
        for (const ZorvikChannel& channel : server.channels) {
            if (channel.type == QStringLiteral("text")) {
                m_store->selectChannel(channel);
                break;
            }
        }
        QVERIFY(m_store->activeChannelId());
        // The root view is built only after login and selection, and it holds the store by
        // reference.
        m_root = std::make_unique<ZorvikRootView>(*m_store);
        m_root->resize(1240, 800);
        m_root->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_root.get()));
        // Clearing the recorded requests after the start-up loading has settled means that the
        // requests each test inspects come only from that test's own actions.
        settle();
        m_fixture->server.clearRequests();
    }
    void cleanup()
    {
        // Teardown runs in reverse order of construction: the root view refers to the store, and
        // the store was made by the fixture, so each is released before what it depends on.
        m_root.reset();
        m_store.reset();
        m_fixture.reset();
    }

    void trimmedNamesEnableTheirButtons_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("enabled");
        // Whitespace alone, including a tab and a no-break space, counts as empty. Any visible
        // character enables the button, even with spaces around it.
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("spaces") << QStringLiteral("   ") << false;
        QTest::newRow("tab and no-break space") << QStringLiteral("\t\u00A0 ") << false;
        QTest::newRow("one letter") << QStringLiteral("a") << true;
        QTest::newRow("spaces around") << QStringLiteral("  Lounge  ") << true;
    }
    void trimmedNamesEnableTheirButtons()
    {
        QFETCH(QString, text);
        QFETCH(bool, enabled);
        QWidget* server = open(Sheet::server);
        type(server, QStringLiteral("serverNameField"), text);
        QCOMPARE(button(server, QStringLiteral("createButton"))->isEnabled(), enabled);
        // Typing into the name field alone must not enable the join button.
        QVERIFY(!button(server, QStringLiteral("joinButton"))->isEnabled()); // each field has its button
        type(server, QStringLiteral("inviteCodeField"), text);
        QCOMPARE(button(server, QStringLiteral("joinButton"))->isEnabled(), enabled);
        // The server dialog is closed before the channel sheet opens, so visibleSheet sees only
        // one dialog at a time.
        server->window()->close();

        QWidget* channel = open(Sheet::channel);
        QVERIFY(!button(channel, QStringLiteral("createButton"))->isEnabled());
        type(channel, QStringLiteral("channelNameField"), text);
        QCOMPARE(button(channel, QStringLiteral("createButton"))->isEnabled(), enabled);
    }

    void pollNeedsQuestionAndTwoOptionsAsTyped_data()
    {
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("option1");
        QTest::addColumn<QString>("option2");
        QTest::addColumn<bool>("enabled");
        // Unlike the name rows above, these rows show that blank text counts as present: a
        // question of " " or a second option of "  " still enables the send button.
        QTest::newRow("all typed") << u"Wann?"_s << u"Mo"_s << u"Di"_s << true;
        QTest::newRow("no question") << u""_s << u"Mo"_s << u"Di"_s << false;
        QTest::newRow("no first option") << u"Wann?"_s << u""_s << u"Di"_s << false;
        QTest::newRow("no second option") << u"Wann?"_s << u"Mo"_s << u""_s << false;
        QTest::newRow("blank second option") << u"Wann?"_s << u"Mo"_s << u"  "_s << true;
        QTest::newRow("blank question") << u" "_s << u"Mo"_s << u"Di"_s << true;
    }
    void pollNeedsQuestionAndTwoOptionsAsTyped()
    {
        QFETCH(QString, question);
        QFETCH(QString, option1);
        QFETCH(QString, option2);
        QFETCH(bool, enabled);
        QWidget* poll = open(Sheet::poll);
        QVERIFY(!button(poll, QStringLiteral("sendButton"))->isEnabled());
        type(poll, QStringLiteral("questionField"), question);
        type(poll, QStringLiteral("option1Field"), option1);
        type(poll, QStringLiteral("option2Field"), option2);
        QCOMPARE(button(poll, QStringLiteral("sendButton"))->isEnabled(), enabled);
    }

    void createServerSendsTheTagAndTheNameAsTyped_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<bool>("isPublic");
        // A row with an empty label leaves the picker at its default entry "Gaming", whose tag is
        // "gaming". The other rows choose an entry by its visible label and expect its tag in the
        // request.
        QTest::newRow("untouched") << QString() << u"gaming"_s << false;
        QTest::newRow("Leer") << u"Leer"_s << u"blank"_s << true;
        QTest::newRow("Community") << u"Community"_s << u"community"_s << false;
        QTest::newRow("Projekt") << u"Projekt"_s << u"study"_s << true;
    }
    void createServerSendsTheTagAndTheNameAsTyped()
    {
        QFETCH(QString, label);
        QFETCH(QString, tag);
        QFETCH(bool, isPublic);
        QWidget* sheet = open(Sheet::server);
        // The name has spaces around it on purpose; the request body below must carry it
        // untrimmed.
        type(sheet, QStringLiteral("serverNameField"), QStringLiteral("  Chor "));
        auto* picker = sheet->findChild<QComboBox*>(QStringLiteral("templatePicker"));
        QCOMPARE(picker->currentText(), QStringLiteral("Gaming"));
        if (!label.isEmpty())
            picker->setCurrentIndex(picker->findText(label));
        if (isPublic)
            QTest::mouseClick(sheet->findChild<QCheckBox*>(QStringLiteral("publicToggle")), Qt::LeftButton);
        // Recorded before the click, so that the later wait can see the store add exactly one
        // server from the reply.
        const qsizetype serversBefore = m_store->servers().size();

        QTest::mouseClick(button(sheet, QStringLiteral("createButton")), Qt::LeftButton);
        QVERIFY(!m_store->showCreateServerSheet()); // closed before the answer
        // The dialog itself is hidden too, not just the store flag cleared.
        QVERIFY(!visibleSheet(Sheet::server));
        const RecordedRequest request = awaitRequest(QStringLiteral("POST"), QStringLiteral("/api/servers"));
        QCOMPARE(request.jsonBody(), (QJsonObject{{QStringLiteral("name"), QStringLiteral("  Chor ")},
                                                  {QStringLiteral("template"), tag},
                                                  {QStringLiteral("is_public"), isPublic}}));
        // The created server reaches the store's list only after the server replies.
        QVERIFY(QTest::qWaitFor([&] { return m_store->servers().size() == serversBefore + 1; }));
    }

    void joinPassesTheInviteAsTyped_data()
    {
        QTest::addColumn<QString>("form");
        // The placeholders {code} and {base} are filled in further down with the invite that was
        // just created and the fixture's API base.
        QTest::newRow("code with spaces") << QStringLiteral("  {code} ");
        QTest::newRow("link") << QStringLiteral("{base}/invite/{code}");
    }
    void joinPassesTheInviteAsTyped()
    {
        QFETCH(QString, form);
        const QString serverId = QStringLiteral("srv_lerngruppe");
        const QString code = m_fixture->server.createInvite(serverId);
        QVERIFY(!code.isEmpty());
        QWidget* sheet = open(Sheet::server);
        type(sheet, QStringLiteral("inviteCodeField"),
             QString(form).replace(u"{code}"_s, code).replace(u"{base}"_s, m_fixture->server.apiBase()));
        QTest::mouseClick(button(sheet, QStringLiteral("joinButton")), Qt::LeftButton);
        QVERIFY(!m_store->showCreateServerSheet());
        awaitRequest(QStringLiteral("POST"), QStringLiteral("/api/invites/%1/join").arg(code));
        // A successful join makes the joined server the active one.
        QVERIFY(QTest::qWaitFor([&] { return m_store->activeServerId() == serverId; }));
    }

    void createChannelSendsTypeAndNameAsTyped()
    {
        // Read before the sheet opens, because the expected request path is built from it.
        const QString serverId = *m_store->activeServerId();
        QWidget* sheet = open(Sheet::channel);
        auto* picker = sheet->findChild<SegmentedControl*>(QStringLiteral("channelTypePicker"));
        QAbstractButton* text = picker->segment(QStringLiteral("text"));
        QAbstractButton* voice = picker->segment(QStringLiteral("voice"));
        // The text segment is the default choice, and clicking voice must uncheck it, since the
        // segments are exclusive.
        QVERIFY(text->isChecked() && !voice->isChecked());
        QCOMPARE(voice->text(), QStringLiteral("Sprachraum"));
        QTest::mouseClick(voice, Qt::LeftButton);
        QVERIFY(voice->isChecked() && !text->isChecked());
        // The trailing tab goes in through insert(), as type() does for any text with a tab in it.
        type(sheet, QStringLiteral("channelNameField"), QStringLiteral(" Probe\t"));

        QTest::mouseClick(button(sheet, QStringLiteral("createButton")), Qt::LeftButton);
        QVERIFY(!m_store->showCreateChannelSheet());
        const RecordedRequest request =
            awaitRequest(QStringLiteral("POST"), QStringLiteral("/api/servers/%1/channels").arg(serverId));
        // The channel name is sent exactly as typed, leading space and tab included, together with
        // the chosen segment's tag.
        QCOMPARE(request.jsonBody(), (QJsonObject{{QStringLiteral("name"), QStringLiteral(" Probe\t")},
                                                  {QStringLiteral("type"), QStringLiteral("voice")}}));
    }

    void pollSendsTrimmedNonEmptyOptions_data()
    {
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<bool>("multi");
        // The options are trimmed and empty ones dropped, and the rest close up in order, so
        // {"Mo","  ","Mi"} is sent as {"Mo","Mi"}. The last row still lets the button through,
        // because "\t" and " " are not empty as typed, and only "Mo" is sent.
        QTest::newRow("two, third empty")
            << QStringList{" Mo", "Di\t", ""} << QStringList{"Mo", "Di"} << false;
        QTest::newRow("three") << QStringList{"Mo", "Di", " Mi "} << QStringList{"Mo", "Di", "Mi"} << true;
        QTest::newRow("blank second") << QStringList{"Mo", "  ", "Mi"} << QStringList{"Mo", "Mi"} << false;
        QTest::newRow("only one left") << QStringList{"Mo", "\t", " "} << QStringList{"Mo"} << true;
    }
    void pollSendsTrimmedNonEmptyOptions()
    {
        QFETCH(QStringList, typed);
        QFETCH(QStringList, sent);
        QFETCH(bool, multi);
        const QString channelId = *m_store->activeChannelId();
        QWidget* sheet = open(Sheet::poll);
        type(sheet, QStringLiteral("questionField"), QStringLiteral(" Wann proben wir? "));
        // The option fields are named option1Field to option3Field; each of the three typed
        // strings goes into one of them.
        for (int i = 0; i < 3; ++i)
            type(sheet, QStringLiteral("option%1Field").arg(i + 1), typed.at(i));
        if (multi)
            QTest::mouseClick(sheet->findChild<QCheckBox*>(QStringLiteral("multiToggle")), Qt::LeftButton);

        QTest::mouseClick(button(sheet, QStringLiteral("sendButton")), Qt::LeftButton);
        QVERIFY(!m_store->showPollSheet());
        const RecordedRequest request =
            awaitRequest(QStringLiteral("POST"), QStringLiteral("/api/channels/%1/messages").arg(channelId));
        const QJsonObject poll = request.jsonBody().value(QStringLiteral("poll")).toObject();
        // Unlike the options, the question is sent untrimmed.
        QCOMPARE(poll.value(QStringLiteral("question")).toString(), QStringLiteral(" Wann proben wir? "));
        QCOMPARE(poll.value(QStringLiteral("options")).toArray(), QJsonArray::fromStringList(sent));
        QCOMPARE(poll.value(QStringLiteral("multi")).toBool(), multi);
    }

    void closingAndReturnNeverReachTheStore_data()
    {
        QTest::addColumn<Sheet>("sheet");
        QTest::addColumn<QString>("closeButton");
        QTest::addColumn<QStringList>("fields");
        // The server sheet closes through its closeButton, the other two through a cancelButton.
        // Each list names every field, so that all confirming buttons end up enabled.
        QTest::newRow("server") << Sheet::server << u"closeButton"_s
                                << QStringList{"serverNameField", "inviteCodeField"};
        QTest::newRow("channel") << Sheet::channel << u"cancelButton"_s << QStringList{"channelNameField"};
        QTest::newRow("poll") << Sheet::poll << u"cancelButton"_s
                              << QStringList{"questionField", "option1Field", "option2Field", "option3Field"};
    }
    void closingAndReturnNeverReachTheStore()
    {
        QFETCH(Sheet, sheet);
        QFETCH(QString, closeButton);
        QFETCH(QStringList, fields);
        QWidget* shown = open(sheet);
        for (const QString& field : fields)
            type(shown, field, QStringLiteral("Probe"));
        // Every confirming button is ready, yet Return in any field confirms nothing.
        for (TintedButton* confirming : shown->findChildren<TintedButton*>()) {
            // Only buttons drawn in the prominent style count as confirming ones here.
            if (confirming->style() == TintedButton::Style::prominent)
                QVERIFY(confirming->isEnabled());
        }
        for (const QString& field : fields) {
            QLineEdit* edit = shown->findChild<NativeField*>(field)->lineEdit();
            edit->setFocus();
            // Both the main Return key and the keypad Enter key are tried in every field.
            QTest::keyClick(edit, Qt::Key_Return);
            QTest::keyClick(edit, Qt::Key_Enter);
        }
        // Neither key may have closed or submitted the sheet.
        QVERIFY(visibleSheet(sheet) && shown->isVisible());

        QTest::mouseClick(button(shown, closeButton), Qt::LeftButton);
        QVERIFY(!visibleSheet(sheet));
        QVERIFY(!m_store->showCreateServerSheet() && !m_store->showCreateChannelSheet() &&
                !m_store->showPollSheet());
        // The pause gives any request started by the keys or by closing the sheet time to reach
        // the fixture server before the recorded list is checked.
        QTest::qWait(150);
        // Loads and the socket go on in the background; every sheet action would be a POST.
        for (const RecordedRequest& request : m_fixture->server.requests())
            QCOMPARE(request.method, QStringLiteral("GET"));
    }

    void eachPresentationStartsAfresh()
    {
        QWidget* server = open(Sheet::server);
        type(server, QStringLiteral("serverNameField"), QStringLiteral("Chor"));
        type(server, QStringLiteral("inviteCodeField"), QStringLiteral("abc"));
        // Switches the picker away from its default entry, so the next presentation has to reset
        // it.
        server->findChild<QComboBox*>()->setCurrentIndex(3);
        server->findChild<QCheckBox*>()->setChecked(true);
        // Escape in a field closes the sheet and clears the store flag.
        QTest::keyClick(server->findChild<NativeField*>(QStringLiteral("inviteCodeField"))->lineEdit(),
                        Qt::Key_Escape);
        QVERIFY(!m_store->showCreateServerSheet());
        // Opening again gives a new presentation; the fields, picker and toggle must all be back
        // at their defaults.
        server = open(Sheet::server);
        for (const NativeField* field : server->findChildren<NativeField*>())
            QVERIFY(field->text().isEmpty());
        QCOMPARE(server->findChild<QComboBox*>()->currentData().toString(), QStringLiteral("gaming"));
        QVERIFY(!server->findChild<QCheckBox*>()->isChecked());
        server->window()->close();

        QWidget* channel = open(Sheet::channel);
        type(channel, QStringLiteral("channelNameField"), QStringLiteral("Probe"));
        // Chooses voice directly through the control, without a click.
        channel->findChild<SegmentedControl*>()->setCurrentTag(QStringLiteral("voice"));
        channel->window()->close();
        channel = open(Sheet::channel);
        QVERIFY(channel->findChild<NativeField*>()->text().isEmpty());
        QCOMPARE(channel->findChild<SegmentedControl*>()->currentTag(), QStringLiteral("text"));
        channel->window()->close();

        QWidget* poll = open(Sheet::poll);
        type(poll, QStringLiteral("questionField"), QStringLiteral("Wann?"));
        poll->findChild<QCheckBox*>()->setChecked(true);
        poll->window()->close();
        poll = open(Sheet::poll);
        for (const NativeField* field : poll->findChildren<NativeField*>())
            QVERIFY(field->text().isEmpty());
        QVERIFY(!poll->findChild<QCheckBox*>()->isChecked());
    }

    void sheetsLookAndAreReachable_data()
    {
        QTest::addColumn<Sheet>("sheet");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("firstField");
        // Each row gives the expected sheet width in pixels, the visible title and the field that
        // should get the initial focus.
        QTest::newRow("server") << Sheet::server << 420 << u"Server hinzufügen"_s << u"serverNameField"_s;
        QTest::newRow("channel") << Sheet::channel << 360 << u"Kanal erstellen"_s << u"channelNameField"_s;
        QTest::newRow("poll") << Sheet::poll << 380 << u"Abstimmung"_s << u"questionField"_s;
    }
    void sheetsLookAndAreReachable()
    {
        QFETCH(Sheet, sheet);
        QFETCH(int, width);
        QFETCH(QString, title);
        QFETCH(QString, firstField);
        QWidget* shown = open(sheet);
        // Typing can start at once.
        QVERIFY(QTest::qWaitFor([&] {
            return QApplication::focusWidget() == shown->findChild<NativeField*>(firstField)->lineEdit();
        }));
        // Treats each sheet's content as a SheetColumn to reach its title label; for any other
        // type the cast would give nullptr.
        auto* column = qobject_cast<SheetColumn*>(shown);
        QCOMPARE(column->titleLabel()->text(), title);
        QCOMPARE(shown->width(), width);
        QCOMPARE(shown->window()->size(), shown->size()); // the dialog is as large as its sheet

        // Fields are known by their visible placeholder; every control takes Tab and shows a hand.
        for (const NativeField* field : shown->findChildren<NativeField*>())
            QCOMPARE(field->lineEdit()->accessibleName(), field->lineEdit()->placeholderText());
        // Every button in the sheet, toggles and segments included, needs visible text, must be
        // reachable with Tab and shows the pointing hand cursor.
        for (QAbstractButton* control : shown->findChildren<QAbstractButton*>()) {
            QVERIFY2(!control->text().isEmpty(), qPrintable(control->objectName()));
            QVERIFY(control->focusPolicy() & Qt::TabFocus);
            QCOMPARE(control->cursor().shape(), Qt::PointingHandCursor);
        }

        // The confirming buttons take the accent and, like the picker's list, follow a theme change
        // while the sheet is open.
        const auto accentTinted = [&](ZorvikTheme theme) {
            for (const QString& name : {QStringLiteral("createButton"), QStringLiteral("sendButton")}) {
                if (TintedButton* confirming = button(shown, name);
                    confirming && confirming->tint() != theme.accent())
                    return false;
            }
            return true;
        };
        const QString name = QTest::currentDataTag();
        QVERIFY(accentTinted(ZorvikTheme::graphite));
        checkOpenList(shown, ZorvikTheme::graphite);
        // The theme changes while the sheet is still open; the tints and the list colours that
        // follow are checked against the new theme.
        m_store->setTheme(ZorvikTheme::paper);
        QVERIFY(accentTinted(ZorvikTheme::paper));
        checkOpenList(shown, ZorvikTheme::paper);
        // The paper shot shows the toggles on and the other segment chosen.
        for (QCheckBox* toggle : shown->findChildren<QCheckBox*>())
            QTest::mouseClick(toggle, Qt::LeftButton);
        if (auto* picker = shown->findChild<SegmentedControl*>())
            QTest::mouseClick(picker->segment(QStringLiteral("voice")), Qt::LeftButton);
    }

private:
    // Opens a sheet through its store flag and returns its content.
    QWidget* open(Sheet sheet)
    {
        // Settling first deletes dialogs that were closed earlier and handles pending events
        // before the store flag is set. The root view then presents the dialog, and the method
        // returns its content widget, or nullptr if no visible dialog appears or it is never
        // exposed.
        settle();
        switch (sheet) {
        case Sheet::server:
            m_store->setShowCreateServerSheet(true);
            break;
        case Sheet::channel:
            m_store->setShowCreateChannelSheet(true);
            break;
        case Sheet::poll:
            m_store->setShowPollSheet(true);
            break;
        }
        QDialog* dialog = visibleSheet(sheet);
        if (!dialog)
            return nullptr;
        if (!QTest::qWaitForWindowExposed(dialog))
            return nullptr;
        QWidget* content = nullptr;
        switch (sheet) {
        case Sheet::server:
            content = dialog->findChild<CreateOrJoinServerSheet*>();
            break;
        case Sheet::channel:
            content = dialog->findChild<CreateChannelSheet*>();
            break;
        case Sheet::poll:
            content = dialog->findChild<CreatePollSheet*>();
            break;
        }
        return content;
    }

    // The dialog the user sees; a closed one is only deleted once the event loop gets to it.
    QDialog* visibleSheet(Sheet sheet) const
    {
        // A closed dialog can still be a child with the same object name until its deferred
        // deletion runs, so only a visible one is returned.
        for (QDialog* dialog : m_root->findChildren<QDialog*>(dialogName(sheet))) {
            if (dialog->isVisible())
                return dialog;
        }
        return nullptr;
    }

    RecordedRequest awaitRequest(const QString& method, const QString& path)
    {
        // Waits for the default qWaitFor timeout. If no request arrives, a warning is logged and
        // an empty RecordedRequest comes back, so the caller's comparison fails with the path
        // named in the log.
        const bool arrived =
            QTest::qWaitFor([&] { return !m_fixture->server.requestsTo(method, path).isEmpty(); });
        if (!arrived)
            qWarning("no %s %s", qPrintable(method), qPrintable(path));
        const QList<RecordedRequest> found = m_fixture->server.requestsTo(method, path);
        return found.isEmpty() ? RecordedRequest() : found.constFirst();
    }

    static void settle()
    {
        // Deferred deletions are not run by processEvents, so they are sent explicitly first, and
        // the remaining posted events are handled afterwards.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    std::unique_ptr<ViewFixture> m_fixture;
    std::unique_ptr<ZorvikStore> m_store;
    std::unique_ptr<ZorvikRootView> m_root;
};

QTEST_MAIN(tst_Sheets)
#include "tst_sheets.moc"
