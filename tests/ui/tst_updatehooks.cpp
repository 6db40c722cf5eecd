// The application's update hooks: the silent check after the launch's bootstrap, the half-hourly
// timer, and "Nach Updates suchen …" opening the settings sheet with a visible check.
#include "../update/UpdaterFixture.h"
#include "TestSupport.h"
#include "ViewFixture.h"
#include "core/NativeNotifier.h"
#include "ui/community/SettingsSheetView.h"
#include "ui/shell/app/ZorvikMainWindow.h"
#include "ui/shell/app/ZorvikNativeAppDelegate.h"
#include "ui/shell/app/ZorvikRootView.h"

#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QTest>
#include <QTimer>

using namespace zorvik::test;

namespace {

// Paths the fake server records requests on: every update check, silent or manual, is one GET to
// releasesPath, and bootstrapPath is where a test can script a failing, delayed bootstrap answer.
const QString releasesPath = QStringLiteral("/api/client/releases");
const QString bootstrapPath = QStringLiteral("/api/bootstrap");

// One launch of the application against the fixture server. Members are built in declaration
// order, so f exists before releases takes f.server, and updater is filled by the constructor's
// initialiser list before delegate's initialiser dereferences it; reordering these members would
// hand the delegate an empty updater.
struct LaunchHarness
{
    ViewFixture f;
    UpdaterFixture releases{f.server};
    std::unique_ptr<NativeUpdater> updater;
    std::unique_ptr<ZorvikStore> store;
    // The notifier gets a callback that always returns true.
    NativeNotifier notifier{[] { return true; }};
    // The delegate gets its store through this callback, which builds one from the fixture and
    // keeps it in store, so h.store is empty until the delegate has called it.
    ZorvikNativeAppDelegate delegate{[this]() -> ZorvikStore& {
                                         store = f.makeStore();
                                         return *store;
                                     },
                                     *updater, notifier};

    // The program runs from a build folder, or from a writable bundle that an update may replace.
    explicit LaunchHarness(bool fromBundle = false) : updater(makeUpdater(releases, fromBundle))
    {
        // Removes any saved window frame under the window's settings key, so an earlier run's
        // frame does not carry over into this launch.
        QSettings().remove(ZorvikMainWindow::frameSettingsKey());
        // The sheet's updater is set statically; the destructor clears it again so a later test
        // never reaches an updater that has already been destroyed.
        SettingsSheetView::setUpdater(updater.get());
    }
    ~LaunchHarness() { SettingsSheetView::setUpdater(nullptr); }

    // Static because it runs in the initialiser list. With fromBundle the program path points into
    // a bundle the fixture makes, the case in which a found release is downloaded and installed.
    static std::unique_ptr<NativeUpdater> makeUpdater(UpdaterFixture& releases, bool fromBundle)
    {
        UpdaterSettings settings = releases.settings();
        if (fromBundle)
            settings.programPath = releases.makeBundle() + QStringLiteral("/zorvik");
        return std::make_unique<NativeUpdater>(settings);
    }

    // Counts the GET requests the server has seen on the releases path, one per check.
    int releaseChecks() const { return f.server.requestsTo(QStringLiteral("GET"), releasesPath).size(); }
};

} // namespace

class tst_UpdateHooks : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void silentCheckFollowsTheBootstrap_data()
    {
        // 0 leaves the bootstrap unscripted; any other value is the error status the server
        // answers with.
        QTest::addColumn<int>("bootstrapStatus"); // 0: the demo server's own answer
        QTest::newRow("bootstrap answered") << 0;
        QTest::newRow("bootstrap failed") << 500;
    }

    void silentCheckFollowsTheBootstrap()
    {
        QFETCH(int, bootstrapStatus);
        LaunchHarness h;
        if (bootstrapStatus != 0) {
            // The failure arrives after 300 ms, which leaves a window in which the bootstrap is
            // sent but unanswered.
            ScriptedAnswer bootstrap = ScriptedAnswer::error(bootstrapStatus, QStringLiteral("Kaputt."));
            bootstrap.delayMs = 300;
            h.f.server.script(QStringLiteral("GET"), bootstrapPath, bootstrap);
        }
        h.delegate.applicationDidFinishLaunching();
        if (bootstrapStatus != 0) {
            // The bootstrap is out and its answer still pending: no check yet.
            QVERIFY(waitUntil(
                [&] { return !h.f.server.requestsTo(QStringLiteral("GET"), bootstrapPath).isEmpty(); }));
            // While the bootstrap is pending no release check has gone out: the check waits for
            // the bootstrap's answer.
            QCOMPARE(h.releaseChecks(), 0);
        }
        // A failed bootstrap still leads to exactly one silent check.
        QVERIFY(waitUntil([&] { return h.releaseChecks() == 1; }));
        QVERIFY(!h.store->isBootstrapping());
        // Silent: the status line shows no check.
        QCOMPARE(h.updater->statusText(), QStringLiteral("Version 5.0.0 \u00b7 Aktuell"));

        // The delegate owns the periodic timer; 1800 * 1000 ms is the half hour between checks.
        QTimer* timer = h.delegate.updateTimer();
        QVERIFY(timer && timer->isActive());
        QVERIFY(!timer->isSingleShot());
        QCOMPARE(timer->interval(), 1800 * 1000);
        // Every tick checks again (sped up here).
        timer->setInterval(50);
        // At least 3: the launch's check plus two ticks at 50 ms.
        QVERIFY(waitUntil([&] { return h.releaseChecks() >= 3; }));
        QCOMPARE(h.updater->statusText(), QStringLiteral("Version 5.0.0 \u00b7 Aktuell"));
    }

    void menuCommandOpensTheSheetWithAVisibleCheck()
    {
        LaunchHarness h;
        h.delegate.applicationDidFinishLaunching();
        QVERIFY(waitUntil([&] { return h.releaseChecks() == 1; }));
        // The second release answer is delayed by 300 ms so the sheet's status label can be caught
        // while the check is still running.
        ScriptedAnswer slowRecord = ScriptedAnswer::json(200, h.f.server.releases().record());
        slowRecord.delayMs = 300;
        h.f.server.script(QStringLiteral("GET"), releasesPath, slowRecord);

        QAction* command = nullptr;
        // Searches every menu of the menu bar; if several actions carry the title, the last one
        // found is used.
        for (QMenu* menu : h.delegate.window()->menuBar()->findChildren<QMenu*>()) {
            for (QAction* action : menu->actions()) {
                if (action->text() == QStringLiteral("Nach Updates suchen \u2026"))
                    command = action;
            }
        }
        QVERIFY(command);
        QCOMPARE(command->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_U));
        command->trigger();

        // Triggering sets the store's flag for the settings sheet, and the sheet is then found
        // under the root view by its object name.
        QVERIFY(h.store->showSettingsSheet());
        auto* dialog = h.delegate.rootView()->findChild<QDialog*>(QStringLiteral("settingsSheet"));
        QVERIFY(dialog);
        auto* status = dialog->findChild<QLabel*>(QStringLiteral("updateStatus"));
        QVERIFY(status);
        // The check shows in the label at once, before its answer arrives.
        QCOMPARE(status->text(), QStringLiteral("Prüfe auf Updates \u2026"));
        // Exactly 2 checks: the launch's silent one and the one the command started.
        QVERIFY(waitUntil([&] { return h.releaseChecks() == 2; }));
        QVERIFY(waitUntil([&] { return status->text() == QStringLiteral("Version 5.0.0 \u00b7 Aktuell"); }));
    }

    void menuCommandLeavesARunningDownloadAlone()
    {
        // Run from a writable bundle, the launch's silent check installs a found release at once; the
        // download is slow, and not the archive announced, so the installation stops at its digest.
        LaunchHarness h(true);
        // Publishes a newer release (5.0.1 in the status texts), so the launch's check finds
        // something to install.
        h.releases.publishRelease();
        // The download answers with a body that is not the announced archive, delayed by 400 ms,
        // so the updater stays busy long enough for the manual command and then fails.
        ScriptedAnswer slow{200, "kein Archiv", "application/zip"};
        slow.delayMs = 400;
        h.f.server.script(QStringLiteral("GET"), QStringLiteral("/api/download/linux"), slow);
        h.delegate.applicationDidFinishLaunching();
        QVERIFY(waitUntil([&] { return h.updater->isBusy(); }));

        // Asked for a check while the download runs, the sheet opens on the running download
        // instead of starting another check.
        h.delegate.triggerManualUpdate();
        auto* dialog = h.delegate.rootView()->findChild<QDialog*>(QStringLiteral("settingsSheet"));
        QVERIFY(dialog);
        auto* status = dialog->findChild<QLabel*>(QStringLiteral("updateStatus"));
        QCOMPARE(status->text(), QStringLiteral("Lade Update 5.0.1 \u2026"));
        QVERIFY(waitUntil([&] { return !h.updater->isBusy(); }));
        QCOMPARE(status->text(), QStringLiteral("SHA-256 Prüfung fehlgeschlagen"));
        // Still 1: the manual command sent no new release request.
        QCOMPARE(h.releaseChecks(), 1);
    }

    // Run from a build folder, the silent check only announces a release: nothing is downloaded
    // that could not be installed.
    void silentCheckOutsideABundleOnlyAnnounces()
    {
        LaunchHarness h;
        h.releases.publishRelease();
        h.delegate.applicationDidFinishLaunching();
        QVERIFY(
            waitUntil([&] { return h.updater->statusText() == QStringLiteral("Update 5.0.1 verfügbar"); }));
        // Speeds up the timer so several more silent checks run within the test.
        h.delegate.updateTimer()->setInterval(50);
        QVERIFY(waitUntil([&] { return h.releaseChecks() >= 3; }));
        // None of these checks requested the download path.
        QCOMPARE(h.f.server.requestsTo(QStringLiteral("GET"), QStringLiteral("/api/download/linux")).size(),
                 0);
        // No temporary download folder was made.
        QVERIFY(!QFileInfo::exists(h.releases.temporaryFolder()));
    }
};

QTEST_MAIN(tst_UpdateHooks)
#include "tst_updatehooks.moc"
