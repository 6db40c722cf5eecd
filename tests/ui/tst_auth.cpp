// The sign-in card against the local server: tabs, enabling, Return, invite parking, themes.
#include "StoreFixture.h"
#include "TestSupport.h"
#include "ViewFixture.h"
#include "ui/kit/ActivitySpinner.h"
#include "ui/kit/NativeField.h"
#include "ui/kit/ThemeSwatch.h"
#include "ui/shell/app/ZorvikRootView.h"
#include "ui/shell/auth/AuthSubmitButton.h"
#include "ui/shell/auth/NativeAuthScreen.h"
#include "ui/shell/workspace/NativeWorkspaceView.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QCoreApplication>
#include <QCoroTask>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QTest>
#include <QVBoxLayout>

using namespace zorvik::test;

namespace {

// The harness's request count and the tests that script a slow answer both use this path, so they
// always look at the same endpoint.
const QString loginPath = QStringLiteral("/api/auth/login");

// The screen on a plain backdrop in the stage colour, as the window shows it.
struct AuthScreenHarness
{
    // Members are built in declaration order and destroyed in reverse, so the fixture exists
    // before the store is made from it and outlives it.
    StoreFixture f;
    std::unique_ptr<ZorvikStore> store = f.makeStore();
    // The window is declared after the store, so it is destroyed first and takes the screen with
    // it while the store the screen refers to still exists.
    QWidget window;
    // Owned by the window through Qt parenting, not by the harness; it can be initialised here
    // because window is declared above it and so is already constructed.
    NativeAuthScreen* screen = new NativeAuthScreen(*store, &window);

    // Every test builds a fresh harness, so no screen, store or server log carries over between
    // tests or data rows.
    AuthScreenHarness()
    {
        auto* layout = new QVBoxLayout(&window);
        // Zero margins let the screen fill the window, so the swatch test's corner pixel and
        // mapped points fall on what the screen paints.
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(screen);
        followTheme(window, *store);
        // 900×720 is the ordinary starting size; the smallest-window test shrinks it to 860×560.
        window.resize(900, 720);
        // Showing the window makes layouts run and gives real geometry, focus and grab() output,
        // which later checks read as positions and pixels.
        window.show();
    }

    // findChild searches all descendants by default, so fields nested in inner layouts or the
    // scroll area are still found by object name.
    NativeField* field(const char* name) const
    {
        return screen->findChild<NativeField*>(QLatin1String(name));
    }
    // Key events and accessibility queries go to the inner QLineEdit, not to the NativeField that
    // wraps it.
    QLineEdit* edit(const char* name) const { return field(name)->lineEdit(); }
    AuthSubmitButton* submit() const
    {
        return screen->findChild<AuthSubmitButton*>(QStringLiteral("submitButton"));
    }
    QLabel* errorLine() const { return screen->findChild<QLabel*>(QStringLiteral("authErrorLine")); }
    QAbstractButton* tab(const char* name) const
    {
        return screen->findChild<QAbstractButton*>(QLatin1String(name));
    }
    // Swatches are named "swatch-" plus the theme's raw value, so one lookup serves every theme in
    // allCases().
    ThemeSwatch* swatch(const ZorvikTheme& theme) const
    {
        return screen->findChild<ThemeSwatch*>(QStringLiteral("swatch-") + theme.rawValue());
    }
    // isVisibleTo(screen) asks whether the widget would show if the screen did, so it reflects
    // only the screen's own hiding and showing and not the window's state.
    bool shown(const QWidget* w) const { return w->isVisibleTo(screen); }
    // Tests compare this to 0 or 1 to tell whether a submission reached the server at all.
    int loginRequests() const { return f.server.requestsTo(QStringLiteral("POST"), loginPath).size(); }

    // keyClicks sends one key event per character, so text-change handlers run as for a typing
    // user; an empty text sends nothing.
    void type(const char* name, const QString& text) { QTest::keyClicks(edit(name), text); }
    // Returns waitUntil's result for the caller to QVERIFY; if no request was started, the button
    // is not busy and the wait ends at once.
    bool waitUntilIdle()
    {
        return waitUntil([this] { return !submit()->isBusy(); });
    }

    // Writes into a screenshots folder one level above the test binary's directory; mkpath creates
    // it when missing and succeeds when it already exists.
    void saveScreenshot(const QString& name)
    {
        const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots");
        QDir().mkpath(dir);
        QTest::qWait(20); // nested layouts settle over more than one round of posted events
        // grab() renders the whole window, so the image includes the backdrop around the screen.
        window.grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
    }
};

} // namespace

// Needed so QTest::addColumn<ZorvikTheme> and QFETCH can carry themes as test data.
Q_DECLARE_METATYPE(ZorvikTheme)

class tst_Auth : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The invite must point at a seeded server whose id can later be compared with the active
    // server, so that server is looked up by name first.
    void signInLeadsToWorkspaceAndRedeemsInvite()
    {
        StoreFixture f;
        auto store = f.makeStore();
        QString serverId;
        for (const auto& server : f.server.workspace().servers()) {
            if (server.info.value(QStringLiteral("name")).toString() ==
                QStringLiteral("Lerngruppe Informatik"))
                serverId = server.id();
        }
        // If the seed ever lacks that server, the test stops here rather than creating an invite
        // for an empty id.
        QVERIFY(!serverId.isEmpty());
        const QString code = f.server.createInvite(serverId);

        // The full root view is used instead of the harness because the test follows the switch
        // from sign-in content to the workspace.
        ZorvikRootView root(*store);
        root.resize(1240, 800);
        root.show();
        // Awaited synchronously; with no signed-in user the root then shows the sign-in content,
        // which the next check requires.
        QCoro::waitFor(store->bootstrap());
        QCOMPARE(root.content(), ZorvikRootView::Content::signIn);
        auto* screen = qobject_cast<NativeAuthScreen*>(root.contentView());
        QVERIFY(screen);

        const auto edit = [&](const char* name) {
            return screen->findChild<NativeField*>(QLatin1String(name))->lineEdit();
        };
        QTest::keyClicks(edit("usernameField"), QStringLiteral("anna"));
        QTest::keyClicks(edit("passwordField"), f.server.demoPassword());
        // The code is typed with a blank on each side; the join check below expects the request
        // path built from the bare code, while the parking test shows the padded text is parked
        // unchanged.
        QTest::keyClicks(edit("inviteField"), QStringLiteral(" ") + code + QStringLiteral(" "));
        QTest::mouseClick(screen->findChild<AuthSubmitButton*>(QStringLiteral("submitButton")),
                          Qt::LeftButton);

        // The switch to the workspace follows the asynchronous sign-in, so it is awaited rather
        // than checked at once.
        QVERIFY(waitUntil([&] { return root.content() == ZorvikRootView::Content::workspace; }));
        QVERIFY(qobject_cast<NativeWorkspaceView*>(root.contentView()));
        QCOMPARE(store->me()->username, QStringLiteral("anna"));
        // The parked code is redeemed right after the sign-in.
        QVERIFY(waitUntil([&] { return store->activeServerId() == serverId; }));
        QVERIFY(store->pendingInviteCode().isEmpty());
        // Exactly one join request: the code is redeemed once and then cleared, not retried.
        QCOMPARE(f.server
                     .requestsTo(QStringLiteral("POST"),
                                 QStringLiteral("/api/invites/") + code + QStringLiteral("/join"))
                     .size(),
                 1);
    }

    void refusedSignInShowsServerText()
    {
        AuthScreenHarness h;
        h.type("usernameField", QStringLiteral("anna"));
        h.type("passwordField", QStringLiteral("falsch"));
        QTest::mouseClick(h.submit(), Qt::LeftButton);

        // While the request runs the button turns and refuses.
        QVERIFY(h.submit()->isBusy());
        // These checks run straight after the click, before the event loop turns again, so the
        // busy, disabled and spinner states must be set synchronously when the click is handled.
        QVERIFY(!h.submit()->isEnabled());
        QVERIFY(h.submit()->spinner()->isVisible());

        QVERIFY(h.waitUntilIdle());
        QVERIFY(h.shown(h.errorLine()));
        // The expected line is the text the server's refusal carries, not a message of the
        // screen's own.
        QCOMPARE(h.errorLine()->text(), QStringLiteral("Benutzername oder Passwort falsch."));
        // Plain text makes any markup in a server message show literally instead of being rendered
        // as rich text.
        QCOMPARE(h.errorLine()->textFormat(), Qt::PlainText);
        QVERIFY(h.submit()->isEnabled());
        QVERIFY(!h.submit()->spinner()->isVisible());
        QVERIFY(!h.store->isAuthenticated());
    }

    void signInAndRegisterSendTheTypedTexts()
    {
        AuthScreenHarness h;
        // Only the register tab reveals the display-name and e-mail fields, so it is clicked
        // before typing into them.
        QTest::mouseClick(h.tab("registerTab"), Qt::LeftButton);
        h.type("usernameField", QStringLiteral("mara"));
        h.type("displayNameField", QStringLiteral("Mara Jansen"));
        h.type("emailField", QStringLiteral(" mara@example.org "));
        h.type("passwordField", QStringLiteral("sehr-geheim"));
        QTest::mouseClick(h.submit(), Qt::LeftButton);
        // Registering alone signs the user in; the awaited authentication and the zero login count
        // below show that no separate login call is made.
        QVERIFY(waitUntil([&] { return h.store->isAuthenticated(); }));
        QCOMPARE(h.store->me()->display_name, QStringLiteral("Mara Jansen"));
        const auto sent = h.f.server.requestsTo(QStringLiteral("POST"), QStringLiteral("/api/auth/register"));
        QCOMPARE(sent.size(), 1);
        // Of the request body only the password is checked, against exactly what was typed.
        QCOMPARE(sent.first().jsonBody().value(QStringLiteral("password")).toString(),
                 QStringLiteral("sehr-geheim"));
        QCOMPARE(h.loginRequests(), 0);
    }

    void registrationTabFollowsServer()
    {
        AuthScreenHarness h;
        QVERIFY(h.shown(h.tab("registerTab")));
        // Hiding takes effect synchronously: nothing runs the event loop between the store change
        // and the check.
        h.store->setRegistrationOpen(false);
        QVERIFY(!h.shown(h.tab("registerTab")));
        QVERIFY(h.shown(h.tab("loginTab")));
        // The swatches stay at the trailing edge, past the flexible space.
        QCoreApplication::processEvents();
        // processEvents lets the row's layout run again after the tab is hidden, before any
        // geometry is read.
        const ThemeSwatch* last = h.swatch(ZorvikTheme::paper);
        const QWidget* row = last->parentWidget();
        // QRect::right() is x + width − 1, so a swatch flush with the row's trailing edge of width
        // W has right() equal to W − 1.
        QCOMPARE(last->geometry().right(), row->width() - 1);
        // More than 100 px between the login tab's right edge and the graphite swatch shows the
        // flexible space separating tabs from swatches.
        QVERIFY(h.swatch(ZorvikTheme::graphite)->x() > h.tab("loginTab")->geometry().right() + 100);

        h.store->setRegistrationOpen(true);
        QVERIFY(h.shown(h.tab("registerTab")));
    }

    void modeTabsSwitchFieldsAndClearError()
    {
        AuthScreenHarness h;
        // Login mode is the starting mode: the display-name and e-mail fields are hidden and the
        // login tab is checked.
        QVERIFY(!h.shown(h.field("displayNameField")));
        QVERIFY(!h.shown(h.field("emailField")));
        QCOMPARE(h.submit()->text(), QStringLiteral("Anmelden"));
        QVERIFY(h.tab("loginTab")->isChecked());

        // The error is set on the store directly rather than through a refused request, so only
        // the tab's clearing of it is under test.
        h.store->setAuthError(QStringLiteral("Benutzername oder Passwort falsch."));
        QVERIFY(h.shown(h.errorLine()));
        QTest::mouseClick(h.tab("registerTab"), Qt::LeftButton);
        // Switching tabs empties the store's error, not just the visible line.
        QVERIFY(!h.store->authError());
        QVERIFY(!h.shown(h.errorLine()));
        QVERIFY(h.tab("registerTab")->isChecked());
        QVERIFY(!h.tab("loginTab")->isChecked());
        QCOMPARE(h.submit()->text(), QStringLiteral("Konto erstellen"));
        // Field positions are read after a round of events so the newly shown fields have been
        // laid out.
        QCoreApplication::processEvents();
        const int user = h.field("usernameField")->y();
        const int display = h.field("displayNameField")->y();
        const int email = h.field("emailField")->y();
        const int password = h.field("passwordField")->y();
        // Top-to-bottom order in register mode: user name, display name, e-mail, password.
        QVERIFY(user < display && display < email && email < password);

        // Texts survive a mode change.
        h.type("displayNameField", QStringLiteral("Anna B."));
        // Any non-empty error does here; only its clearing on the next tab change matters.
        h.store->setAuthError(QStringLiteral("x"));
        QTest::mouseClick(h.tab("loginTab"), Qt::LeftButton);
        QVERIFY(!h.store->authError());
        QVERIFY(!h.shown(h.field("displayNameField")));
        QCOMPARE(h.submit()->text(), QStringLiteral("Anmelden"));
        QTest::mouseClick(h.tab("registerTab"), Qt::LeftButton);
        QCOMPARE(h.edit("displayNameField")->text(), QStringLiteral("Anna B."));

        // Closing registration removes the tab but not the mode the screen is in.
        h.store->setRegistrationOpen(false);
        // The screen stays in register mode: its fields and the "Konto erstellen" label remain
        // after the tab that selects it disappears.
        QVERIFY(!h.shown(h.tab("registerTab")));
        QVERIFY(h.shown(h.field("displayNameField")));
        QCOMPARE(h.submit()->text(), QStringLiteral("Konto erstellen"));
    }

    void registrationAtTheSmallestWindowKeepsTheCardWhole()
    {
        AuthScreenHarness h;
        // 860×560 is below the harness's 900×720; with register mode and an error line the card is
        // taller than the space it has.
        h.window.resize(860, 560);
        QTest::mouseClick(h.tab("registerTab"), Qt::LeftButton);
        h.store->setAuthError(QStringLiteral("Dieser Benutzername ist bereits vergeben."));
        // Same settling wait as in saveScreenshot, so sizes are read after the nested layouts have
        // finished.
        QTest::qWait(20);
        QWidget* card = h.screen->findChild<QWidget*>(QStringLiteral("authCard"));
        QVERIFY(card);
        // The card keeps a fixed width of 410 and its full natural height instead of being
        // squeezed to fit the window.
        QCOMPARE(card->size(), QSize(410, card->sizeHint().height()));
        // Each line edit keeps at least its hinted height; QVERIFY2 names the field that was
        // squashed.
        for (const char* name :
             {"usernameField", "displayNameField", "emailField", "passwordField", "inviteField"})
            QVERIFY2(h.edit(name)->height() >= h.edit(name)->sizeHint().height(), name);
        h.saveScreenshot(QStringLiteral("auth-register-smallest"));
        // The rest of the card is a scroll away.
        auto* scroll = h.screen->findChild<QScrollArea*>();
        // A visible vertical scroll bar confirms the card overflows the viewport at this size.
        QVERIFY(scroll && scroll->verticalScrollBar()->isVisible());
        scroll->ensureWidgetVisible(h.submit());
        // The button's rectangle in viewport coordinates; contains() requires the whole button,
        // not just a corner, to be in view after scrolling.
        const QRect submit(h.submit()->mapTo(scroll->viewport(), QPoint(0, 0)), h.submit()->size());
        QVERIFY(scroll->viewport()->rect().contains(submit));
        h.saveScreenshot(QStringLiteral("auth-register-smallest-scrolled"));
    }

    // Rows pair the two typed texts with the expected button state; "blanks count" shows one space
    // in each field is enough, so enabling tests for non-empty text, not trimmed text.
    void submitEnabling_data()
    {
        QTest::addColumn<QString>("username");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("both empty") << QString() << QString() << false;
        QTest::newRow("no password") << QStringLiteral("anna") << QString() << false;
        QTest::newRow("no user name") << QString() << QStringLiteral("geheim") << false;
        QTest::newRow("blanks count") << QStringLiteral(" ") << QStringLiteral(" ") << true;
        QTest::newRow("both typed") << QStringLiteral("anna") << QStringLiteral("geheim") << true;
    }

    void submitEnabling()
    {
        QFETCH(QString, username);
        QFETCH(QString, password);
        QFETCH(bool, enabled);
        AuthScreenHarness h;
        // Each row starts from a disabled button, since both fields begin empty.
        QVERIFY(!h.submit()->isEnabled());
        h.type("usernameField", username);
        h.type("passwordField", password);
        QCOMPARE(h.submit()->isEnabled(), enabled);
        // A disabled button does nothing when clicked.
        QTest::mouseClick(h.submit(), Qt::LeftButton);
        // Busy matches enabled: a click on the disabled button starts nothing, a click on the
        // enabled one starts a request at once.
        QCOMPARE(h.submit()->isBusy(), enabled);
        // For disabled rows nothing was started, so this returns immediately.
        QVERIFY(h.waitUntilIdle());
        QCOMPARE(h.loginRequests(), enabled ? 1 : 0);
    }

    void returnInPasswordSubmitsEvenWhenEmpty()
    {
        AuthScreenHarness h;
        QVERIFY(!h.submit()->isEnabled());
        // Return in the password field submits although the button is disabled; the request goes
        // out, giving one login POST.
        QTest::keyClick(h.edit("passwordField"), Qt::Key_Return);
        QVERIFY(h.submit()->isBusy());
        QVERIFY(h.waitUntilIdle());
        QCOMPARE(h.loginRequests(), 1);
        // After an empty submission a message different from the wrong-password one is expected
        // and must be visible.
        QCOMPARE(h.errorLine()->text(), QStringLiteral("Bitte Benutzername und Passwort eingeben."));
        QVERIFY(h.shown(h.errorLine()));
    }

    void returnInOtherFieldsDoesNothing_data()
    {
        QTest::addColumn<QString>("fieldName");
        QTest::newRow("user name") << QStringLiteral("usernameField");
        QTest::newRow("display name") << QStringLiteral("displayNameField");
        QTest::newRow("e-mail") << QStringLiteral("emailField");
        QTest::newRow("invite") << QStringLiteral("inviteField");
    }

    void returnInOtherFieldsDoesNothing()
    {
        QFETCH(QString, fieldName);
        AuthScreenHarness h;
        // Register mode makes the display-name and e-mail fields visible so every row's field can
        // take the Return key.
        QTest::mouseClick(h.tab("registerTab"), Qt::LeftButton);
        h.type("usernameField", QStringLiteral("anna"));
        h.type("passwordField", QStringLiteral("geheim"));
        QTest::keyClick(h.screen->findChild<NativeField*>(fieldName)->lineEdit(), Qt::Key_Return);
        QVERIFY(!h.submit()->isBusy());
        // 150 ms gives any queued submission time to reach the server before the log is read; the
        // log must hold no requests at all, not merely no logins.
        QTest::qWait(150);
        QVERIFY(h.f.server.requests().isEmpty());
    }

    // Rows cover an empty or blank field keeping an earlier parked code, e.g. "   \t " leaves
    // "tief" in place, typed text parked untrimmed, and new text replacing the earlier code.
    void inviteParking_data()
    {
        QTest::addColumn<QString>("parkedBefore");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("parkedAfter");
        QTest::newRow("empty keeps a deep link's code")
            << QStringLiteral("tief") << QString() << QStringLiteral("tief");
        QTest::newRow("blanks keep a deep link's code")
            << QStringLiteral("tief") << QStringLiteral("   \t ") << QStringLiteral("tief");
        QTest::newRow("typed with blanks, parked as typed")
            << QString() << QStringLiteral(" abc123 ") << QStringLiteral(" abc123 ");
        QTest::newRow("a link replaces an earlier code")
            << QStringLiteral("tief") << QStringLiteral("https://zorvik.example/invite/xy")
            << QStringLiteral("https://zorvik.example/invite/xy");
    }

    void inviteParking()
    {
        QFETCH(QString, parkedBefore);
        QFETCH(QString, typed);
        QFETCH(QString, parkedAfter);
        AuthScreenHarness h;
        // Parks a code before anything is typed, as an earlier source would have left it.
        h.store->setPendingInviteCode(parkedBefore);
        h.type("inviteField", typed);
        h.type("usernameField", QStringLiteral("anna"));
        h.type("passwordField", QStringLiteral("falsch"));
        QTest::mouseClick(h.submit(), Qt::LeftButton);
        // Read straight after the click, so the parking happens synchronously on submission,
        // before any answer arrives.
        QCOMPARE(h.store->pendingInviteCode(), parkedAfter);
        // A refused sign-in keeps the code for the next attempt.
        QVERIFY(h.waitUntilIdle());
        // After the refused answer the parked value is unchanged, so the next attempt can still
        // redeem it.
        QCOMPARE(h.store->pendingInviteCode(), parkedAfter);
    }

    void secondSubmissionWhileBusyIsIgnored()
    {
        AuthScreenHarness h;
        ScriptedAnswer slow =
            ScriptedAnswer::error(401, QStringLiteral("Benutzername oder Passwort falsch."));
        // The 400 ms delay keeps the request open while the second click, the Return key and the
        // direct call arrive.
        slow.delayMs = 400;
        h.f.server.script(QStringLiteral("POST"), loginPath, slow);
        h.type("usernameField", QStringLiteral("anna"));
        h.type("passwordField", QStringLiteral("falsch"));
        QTest::mouseClick(h.submit(), Qt::LeftButton);
        QTest::mouseClick(h.submit(), Qt::LeftButton);
        QTest::keyClick(h.edit("passwordField"), Qt::Key_Return);
        // Calling submit() directly bypasses the button, so the single request counted below shows
        // the screen itself refuses while busy.
        h.screen->submit();
        QVERIFY(h.waitUntilIdle());
        QCOMPARE(h.loginRequests(), 1);
        QVERIFY(h.submit()->isEnabled());
        QVERIFY(!h.submit()->spinner()->isVisible());
    }

    void swatchesSwitchAndPersistTheme_data()
    {
        QTest::addColumn<ZorvikTheme>("theme");
        // One row per theme, named by its raw value.
        for (const ZorvikTheme& t : ZorvikTheme::allCases())
            QTest::newRow(qPrintable(t.rawValue())) << t;
    }

    void swatchesSwitchAndPersistTheme()
    {
        QFETCH(ZorvikTheme, theme);
        AuthScreenHarness h;
        // Starts from a different theme (obsidian when slate is under test, slate otherwise), so
        // the click has to change it.
        h.store->setTheme(theme == ZorvikTheme::slate ? ZorvikTheme::obsidian : ZorvikTheme::slate);
        QTest::mouseClick(h.swatch(theme), Qt::LeftButton);
        QCOMPARE(h.store->theme(), theme);
        for (const ZorvikTheme& t : ZorvikTheme::allCases())
            QCOMPARE(h.swatch(t)->isCurrent(), t == theme);
        // The swatch of the current theme shows no tool tip.
        QVERIFY(h.swatch(theme)->toolTip().isEmpty());

        // The card follows at once.
        const QImage shot = h.window.grab().toImage();
        // A point 12 px inside the top-left corner of the username field's parent, mapped to
        // window coordinates, where the elevated background is expected.
        const QPoint inside =
            h.screen->mapTo(&h.window, h.field("usernameField")->parentWidget()->geometry().topLeft()) +
            QPoint(12, 12);
        QCOMPARE(shot.pixelColor(inside), theme.bgElevated());
        // Pixel (5,5) of the window lies on the backdrop, which must show the stage colour.
        QCOMPARE(shot.pixelColor(5, 5), theme.bgStage());

        // The choice is saved under "zorvik_theme" as the theme's raw value.
        QCOMPARE(h.f.userDefaults->value(QStringLiteral("zorvik_theme")).toString(), theme.rawValue());
        // A fresh store made from the same fixture reads the saved theme back.
        QCOMPARE(h.f.makeStore()->theme(), theme);
    }

    // The expected names carry the "(optional)" hint for the e-mail and invite fields.
    void controlsAreNamedForScreenReaders_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("name");
        QTest::newRow("username") << "usernameField"
                                  << "Benutzername";
        QTest::newRow("display name") << "displayNameField"
                                      << "Anzeigename";
        QTest::newRow("email") << "emailField"
                               << "E-Mail (optional)";
        QTest::newRow("password") << "passwordField"
                                  << "Passwort";
        QTest::newRow("invite") << "inviteField"
                                << "Einladungscode (optional)";
    }

    void controlsAreNamedForScreenReaders()
    {
        QFETCH(QString, field);
        QFETCH(QString, name);
        AuthScreenHarness h;
        // qPrintable's buffer lives until the end of this full expression, which covers the edit()
        // lookup.
        QAccessibleInterface* edit = QAccessible::queryAccessibleInterface(h.edit(qPrintable(field)));
        QVERIFY(edit);
        // Each field's line edit must present itself as editable text, with the field's label as
        // its name.
        QCOMPARE(edit->role(), QAccessible::EditableText);
        QCOMPARE(edit->text(QAccessible::Name), name);
        // Never the bullets of the password's placeholder.
        QVERIFY(!edit->text(QAccessible::Description).contains(QChar(0x2022)));
    }

    // Both rows run the same checks; one goes through the accessibility toggle action, the other
    // through Space on a tab-focused button.
    void swatchesAndTabsActOnTheCheckedState_data()
    {
        QTest::addColumn<bool>("screenReader");
        QTest::newRow("screen reader's toggle") << true;
        QTest::newRow("Space") << false;
    }

    // However a swatch or a tab gets checked, what it stands for is chosen.
    void swatchesAndTabsActOnTheCheckedState()
    {
        QFETCH(bool, screenReader);
        AuthScreenHarness h;
        // The reader path first requires the toggle action to be offered, then performs it; the
        // keyboard path focuses the button with a tab reason and presses Space.
        const auto press = [&](QAbstractButton* button) {
            if (screenReader) {
                QAccessibleActionInterface* actions =
                    QAccessible::queryAccessibleInterface(button)->actionInterface();
                QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::toggleAction()));
                actions->doAction(QAccessibleActionInterface::toggleAction());
            } else {
                button->setFocus(Qt::TabFocusReason);
                QTest::keyClick(button, Qt::Key_Space);
            }
        };
        press(h.swatch(ZorvikTheme::paper));
        QCOMPARE(h.store->theme(), ZorvikTheme(ZorvikTheme::paper));
        for (const ZorvikTheme& t : ZorvikTheme::allCases())
            QCOMPARE(h.swatch(t)->isCurrent(), t == ZorvikTheme::paper);
        press(h.swatch(ZorvikTheme::paper)); // the chosen one stays chosen
        QCOMPARE(h.store->theme(), ZorvikTheme(ZorvikTheme::paper));
        QVERIFY(h.swatch(ZorvikTheme::paper)->isCurrent());

        // A tab pressed the same way switches mode: its checked state, the button label and the
        // register-only fields all follow.
        press(h.tab("registerTab"));
        QVERIFY(h.tab("registerTab")->isChecked());
        QVERIFY(!h.tab("loginTab")->isChecked());
        QCOMPARE(h.submit()->text(), QStringLiteral("Konto erstellen"));
        QVERIFY(h.shown(h.field("displayNameField")));
    }

    void tabsAndSwatchesExposeTheirStateAndTakeTabFocus()
    {
        AuthScreenHarness h;
        // A known current theme, so exactly one swatch is expected to report checked.
        h.store->setTheme(ZorvikTheme::slate);
        const auto state = [](QWidget* w) { return QAccessible::queryAccessibleInterface(w)->state(); };
        for (const ZorvikTheme& t : ZorvikTheme::allCases()) {
            ThemeSwatch* swatch = h.swatch(t);
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(swatch);
            QCOMPARE(a->text(QAccessible::Name), t.title());
            QVERIFY(state(swatch).checkable);
            QCOMPARE(bool(state(swatch).checked), t == ZorvikTheme::slate);
            // focusPolicy is a flag set; the & test holds for TabFocus and StrongFocus alike.
            QVERIFY(swatch->focusPolicy() & Qt::TabFocus);
        }
        QVERIFY(state(h.tab("loginTab")).checked);
        QVERIFY(!state(h.tab("registerTab")).checked);
        QTest::mouseClick(h.tab("registerTab"), Qt::LeftButton);
        QVERIFY(!state(h.tab("loginTab")).checked);
        QVERIFY(state(h.tab("registerTab")).checked);
        QVERIFY(h.tab("loginTab")->focusPolicy() & Qt::TabFocus);

        // Space on a focused swatch chooses its theme, as a click does.
        h.swatch(ZorvikTheme::paper)->setFocus();
        // Space on the focused paper swatch moves the checked state from slate to paper.
        QTest::keyClick(h.swatch(ZorvikTheme::paper), Qt::Key_Space);
        QCOMPARE(h.store->theme(), ZorvikTheme::paper);
        QVERIFY(state(h.swatch(ZorvikTheme::paper)).checked);
        QVERIFY(!state(h.swatch(ZorvikTheme::slate)).checked);
    }

    void screenshots()
    {
        {
            AuthScreenHarness h;
            // The error is set first so the first shot shows the error line beside the typed
            // fields.
            h.store->setAuthError(QStringLiteral("Benutzername oder Passwort falsch."));
            h.type("usernameField", QStringLiteral("anna"));
            h.type("passwordField", QStringLiteral("geheim"));
            h.saveScreenshot(QStringLiteral("auth-graphite"));
            ScriptedAnswer slow =
                ScriptedAnswer::error(401, QStringLiteral("Benutzername oder Passwort falsch."));
            // 300 ms outlasts saveScreenshot's 20 ms wait, so the second shot catches the button
            // busy before the refusal arrives.
            slow.delayMs = 300;
            h.f.server.script(QStringLiteral("POST"), loginPath, slow);
            QTest::mouseClick(h.submit(), Qt::LeftButton);
            h.saveScreenshot(QStringLiteral("auth-graphite-busy"));
            // Waiting for idle lets the scripted answer finish before the harness is destroyed.
            QVERIFY(h.waitUntilIdle());
        }
        {
            AuthScreenHarness h;
            // The second harness starts afresh and is switched to the paper theme for both of its
            // shots.
            h.store->setTheme(ZorvikTheme::paper);
            h.saveScreenshot(QStringLiteral("auth-paper"));
            QTest::mouseClick(h.tab("registerTab"), Qt::LeftButton);
            h.saveScreenshot(QStringLiteral("auth-paper-register"));
        }
    }
};

// Creates the application and runs the private slots in declaration order, each data-driven slot
// once per row.
QTEST_MAIN(tst_Auth)
#include "tst_auth.moc"
