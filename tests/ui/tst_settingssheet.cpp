// The settings sheet with the real store, a real updater and the local server: filling from the
// signed-in user, saving the profile, the theme buttons, the update row, and signing out.
#include "SheetRootFixture.h"
#include "TestSupport.h"
#include "ViewFixture.h"
#include "ui/community/SettingsSheetView.h"
#include "ui/kit/NativeField.h"
#include "ui/kit/TintedButton.h"
#include "ui/shell/app/ZorvikRootView.h"
#include "ui/shell/overlays/SheetPresenter.h"
#include "ui/style/WidgetTheme.h"
#include "ui/style/ZorvikPalette.h"

#include <QComboBox>
#include <QCoroTask>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace zorvik::test;

namespace {

const QString profilePath = QStringLiteral("/api/users/me");

struct SheetHarness : SheetRootFixture
{
    QDialog* dialog() const { return root->findChild<QDialog*>(QStringLiteral("settingsSheet")); }
    // A closed sheet is deleted once control is back in the event loop.
    bool sheetShown() const { return dialog() && dialog()->isVisible(); }
    SettingsSheetView* open()
    {
        store->setShowSettingsSheet(true);
        QDialog* sheet = dialog();
        return sheet ? sheet->findChild<SettingsSheetView*>() : nullptr;
    }
};

// Finds a child by object name and returns null when nothing matches; the helpers below
// dereference the result directly, so every name they are given must exist in the sheet.
template <typename T> T* child(QWidget* sheet, const char* name)
{
    return sheet->findChild<T*>(QLatin1String(name));
}

QLineEdit* edit(QWidget* sheet, const char* name)
{
    // The named fields are NativeField wrappers, so their text and accessible name are read from
    // the inner line edit.
    return child<NativeField>(sheet, name)->lineEdit();
}

bool shown(QWidget* sheet, const char* name)
{
    // isVisibleTo judges visibility relative to the sheet, so it tells whether the widget would
    // show along with the sheet, whatever the sheet's own state on screen.
    return child<QWidget>(sheet, name)->isVisibleTo(sheet);
}

void clickButton(QWidget* sheet, const char* name)
{
    QTest::mouseClick(child<QWidget>(sheet, name), Qt::LeftButton);
}

} // namespace

class tst_SettingsSheet : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each row pairs a status tag in the user record with the picker text expected for it; an
    // empty expected text marks a tag the picker has no entry for, and the test then also expects
    // the save to fail.
    void fillsFromMeAndSavesAsTyped_data()
    {
        QTest::addColumn<QString>("status"); // "<none>" = absent
        QTest::addColumn<QString>("shownOption");
        QTest::newRow("no status") << "<none>"
                                   << "Online";
        QTest::newRow("dnd") << "dnd"
                             << "Bitte nicht stören";
        QTest::newRow("invisible") << "invisible"
                                   << "Unsichtbar";
        QTest::newRow("unknown tag") << "away"
                                     << "";
    }

    void fillsFromMeAndSavesAsTyped()
    {
        QFETCH(QString, status);
        QFETCH(QString, shownOption);
        SheetHarness h;
        // Works on a copy of the signed-in user, so the display name stays the store's own while
        // status, custom status and bio change.
        ZorvikUser me = *h.store->me();
        me.status = status == QLatin1String("<none>") ? std::nullopt : std::optional<QString>(status);
        me.custom_status = QStringLiteral("Erst Kaffee");
        me.bio = QStringLiteral("Backt gern.");
        // The user is set before the sheet opens, because the fields are filled from it when the
        // sheet opens.
        h.store->setMe(me);

        SettingsSheetView* sheet = h.open();
        QVERIFY(sheet);
        QCOMPARE(sheet->width(), 470);
        QCOMPARE(edit(sheet, "displayNameField")->text(), me.display_name);
        QCOMPARE(edit(sheet, "customStatusField")->text(), QStringLiteral("Erst Kaffee"));
        QCOMPARE(edit(sheet, "bioField")->text(), QStringLiteral("Backt gern."));
        QCOMPARE(edit(sheet, "bioField")->accessibleName(), QStringLiteral("Über mich"));
        auto* picker = child<QComboBox>(sheet, "statusPicker");
        // For the "away" row the picker's current text is empty, since none of its four entries
        // matches.
        QCOMPARE(picker->currentText(), shownOption);
        QCOMPARE(picker->count(), 4);

        // Later changes of the user leave the open sheet's edits alone.
        edit(sheet, "displayNameField")->setText(QString());
        // The field is emptied first, then typed into key by key; the leading and trailing spaces
        // reach the saved body unchanged.
        QTest::keyClicks(edit(sheet, "displayNameField"), QStringLiteral("  Anna S.  "));
        // A cleared bio must still be sent, as an empty string rather than left out of the body.
        edit(sheet, "bioField")->clear();
        ZorvikUser later = me;
        later.display_name = QStringLiteral("Jemand anderes");
        // Changing the user after the sheet is open is the case under test: the comparison below
        // shows the typed name is not overwritten.
        h.store->setMe(later);
        QCOMPARE(edit(sheet, "displayNameField")->text(), QStringLiteral("  Anna S.  "));

        // Forgets earlier requests, so the single PATCH counted below comes only from this click.
        h.f.server.clearRequests();
        clickButton(sheet, "saveProfileButton");
        // The save runs asynchronously, so the test polls until exactly one PATCH has reached the
        // server.
        QVERIFY(waitUntil(
            [&] { return h.f.server.requestsTo(QStringLiteral("PATCH"), profilePath).size() == 1; }));
        const QJsonObject body =
            h.f.server.requestsTo(QStringLiteral("PATCH"), profilePath).first().jsonBody();
        QCOMPARE(body.value(QStringLiteral("display_name")).toString(), QStringLiteral("  Anna S.  "));
        // With no status in the user record the picker shows Online and the save sends "online";
        // otherwise the original tag goes back, including the unknown "away" the picker cannot
        // show.
        QCOMPARE(body.value(QStringLiteral("status")).toString(),
                 status == QLatin1String("<none>") ? QStringLiteral("online") : status);
        QCOMPARE(body.value(QStringLiteral("custom_status")).toString(), QStringLiteral("Erst Kaffee"));
        QVERIFY(body.value(QStringLiteral("bio")).isString());
        QCOMPARE(body.value(QStringLiteral("bio")).toString(), QString());
        // The demo server knows only the four tags and answers an unknown one with its error.
        const bool known = !shownOption.isEmpty();
        // Whatever the server answers, the store raises a toast; only its text depends on the
        // outcome.
        QVERIFY(waitUntil([&] { return h.store->toastMessage().has_value(); }));
        // For the three known tags the toast reads the saved message; for "away" it carries
        // something else, the server's error.
        QCOMPARE(h.store->toastMessage() == QStringLiteral("Profil gespeichert."), known);
        QVERIFY(h.sheetShown()); // the sheet stays open
    }

    void statusPickerSendsChosenTag()
    {
        SheetHarness h;
        SettingsSheetView* sheet = h.open();
        auto* picker = child<QComboBox>(sheet, "statusPicker");
        picker->setFocus();
        QTest::keyClick(picker, Qt::Key_Down); // Online -> Abwesend
        QCOMPARE(picker->currentText(), QStringLiteral("Abwesend"));
        // The label "Abwesend" maps to the tag "idle", and the PATCH carries that tag, not the
        // label.
        QCOMPARE(sheet->statusTag(), QStringLiteral("idle"));
        clickButton(sheet, "saveProfileButton");
        QVERIFY(waitUntil(
            [&] { return h.f.server.requestsTo(QStringLiteral("PATCH"), profilePath).size() == 1; }));
        QCOMPARE(h.f.server.requestsTo(QStringLiteral("PATCH"), profilePath)
                     .first()
                     .jsonBody()
                     .value("status")
                     .toString(),
                 QStringLiteral("idle"));
    }

    void themeButtonsChooseTheTheme()
    {
        SheetHarness h;
        SettingsSheetView* sheet = h.open();
        // QTRY because the theme may reach the sheet only after it opens; the store starts on
        // graphite.
        QTRY_COMPARE(widgetTheme(sheet), ZorvikTheme(ZorvikTheme::graphite));
        auto* graphite = child<TintedButton>(sheet, "theme-graphite");
        auto* paper = child<TintedButton>(sheet, "theme-paper");
        QCOMPARE(graphite->text(), QStringLiteral("Graphite"));
        // The current theme's button is tinted with that theme's accent, while the other button's
        // tint stays translucent, below half alpha.
        QCOMPARE(graphite->tint(), ZorvikTheme(ZorvikTheme::graphite).accent());
        QVERIFY(paper->tint().alphaF() < 0.5);

        QTest::mouseClick(paper, Qt::LeftButton);
        QCOMPARE(h.store->theme(), ZorvikTheme(ZorvikTheme::paper));
        QCOMPARE(widgetTheme(sheet), ZorvikTheme(ZorvikTheme::paper));
        QCOMPARE(paper->tint(), ZorvikTheme(ZorvikTheme::paper).accent());
        QVERIFY(graphite->tint().alphaF() < 0.5);
        // The choice is also persisted in the user defaults under "zorvik_theme", as the theme's
        // raw name.
        QCOMPARE(h.f.userDefaults->value(QStringLiteral("zorvik_theme")).toString(), QStringLiteral("paper"));

        // The chosen theme again changes nothing.
        const QImage before = h.dialog()->grab().toImage();
        QTest::mouseClick(paper, Qt::LeftButton);
        QCOMPARE(h.store->theme(), ZorvikTheme(ZorvikTheme::paper));
        // A pixel-exact match of two grabs shows that the second click repainted nothing
        // differently.
        QCOMPARE(h.dialog()->grab().toImage(), before);
    }

    void updateRowFollowsTheUpdater()
    {
        SheetHarness h;
        // Publishes a newer release on the local server, 5.0.1 according to the texts checked
        // below.
        h.releases.publishRelease();
        ScriptedAnswer slowRecord = ScriptedAnswer::json(200, h.f.server.releases().record());
        // A 200 ms delay keeps the check in flight long enough for the "Prüfe" text to be read
        // right after the click.
        slowRecord.delayMs = 200;
        h.f.server.script(QStringLiteral("GET"), QStringLiteral("/api/client/releases"), slowRecord);
        SettingsSheetView* sheet = h.open();
        auto* status = child<QLabel>(sheet, "updateStatus");
        // Before any check the row shows the running version as current and offers only the check
        // button.
        QCOMPARE(status->text(), QStringLiteral("Version 5.0.0 \u00b7 Aktuell"));
        QVERIFY(shown(sheet, "checkButton"));
        QVERIFY(!shown(sheet, "installButton"));

        clickButton(sheet, "checkButton");
        QCOMPARE(status->text(), QStringLiteral("Prüfe auf Updates \u2026"));
        QVERIFY(waitUntil([&] { return status->text() == QStringLiteral("Update 5.0.1 verfügbar"); }));
        QVERIFY(shown(sheet, "installButton"));
        QVERIFY(!shown(sheet, "checkButton"));

        clickButton(sheet, "installButton");
        QCOMPARE(status->text(), QStringLiteral("Lade Update 5.0.1 \u2026"));
        // The countdown's number is not fixed, so only the prefix of the text is compared.
        QVERIFY(waitUntil([&] { return status->text().startsWith(QStringLiteral("Bereit in ")); }));
        QVERIFY(h.sheetShown()); // neither button closes the sheet
    }

    void closeButtonDismisses()
    {
        SheetHarness h;
        SettingsSheetView* sheet = h.open();
        clickButton(sheet, "closeButton");
        // The store flag drops at once, but the dialog disappears only later, hence the wait.
        QVERIFY(!h.store->showSettingsSheet());
        QVERIFY(waitUntil([&] { return !h.sheetShown(); }));
        // Closing the sheet leaves the user signed in.
        QVERIFY(h.store->isAuthenticated());
    }

    void signOutClosesFirstThenSignsOut_data()
    {
        QTest::addColumn<int>("logoutStatus");
        QTest::newRow("server agrees") << 200;
        QTest::newRow("server fails") << 500;
    }

    void signOutClosesFirstThenSignsOut()
    {
        QFETCH(int, logoutStatus);
        SheetHarness h;
        // Delays the logout answer by 300 ms, so the test can observe the state between the click
        // and the answer.
        ScriptedAnswer slow = ScriptedAnswer::json(logoutStatus, {});
        slow.delayMs = 300;
        h.f.server.script(QStringLiteral("POST"), QStringLiteral("/api/auth/logout"), slow);
        SettingsSheetView* sheet = h.open();
        QCOMPARE(child<TintedButton>(sheet, "signOutButton")->text(), QStringLiteral("Abmelden"));
        clickButton(sheet, "signOutButton");
        // The sheet closes straight away, before the logout request returns.
        QVERIFY(!h.store->showSettingsSheet());
        QVERIFY(!h.sheetShown());
        QVERIFY(h.store->isAuthenticated()); // the request is still under way
        // Both rows end signed out, so a 500 from the server still signs the user out locally.
        QVERIFY(waitUntil([&] { return !h.store->isAuthenticated(); }));
        QVERIFY(waitUntil([&] { return h.root->content() == ZorvikRootView::Content::signIn; }));
        QVERIFY(!h.sheetShown());
        // Exactly one logout request is sent for the single click.
        QCOMPARE(h.f.server.requestsTo(QStringLiteral("POST"), QStringLiteral("/api/auth/logout")).size(), 1);
    }
};

QTEST_MAIN(tst_SettingsSheet)
#include "tst_settingssheet.moc"
