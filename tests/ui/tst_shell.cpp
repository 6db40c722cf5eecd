// Start-up, the main menu and its key equivalents, deep links and later starts through the
// single-instance socket.
#include "ShellFixture.h"
#include "TestSupport.h"
#include "ViewFixture.h"
#include "core/NativeNotifier.h"
#include "platform/SingleInstance.h"
#include "ui/conversation/MessageListView.h"
#include "ui/shell/app/ApplicationAccessible.h"
#include "ui/shell/app/ZorvikMainWindow.h"
#include "ui/shell/app/ZorvikNativeAppDelegate.h"
#include "ui/shell/app/ZorvikRootView.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QCoroTask>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QMenuBar>
#include <QSettings>
#include <QTest>

#include <cmath>

#include <sys/stat.h>
#include <unistd.h>

using namespace zorvik::test;

namespace {

// One row of a menu: its title, or "-" for a separator, and its shortcut in portable text such as
// "Ctrl+Shift+Z", or empty when it has none.
struct MenuLine
{
    QString title;
    QString key;
};

QList<MenuLine> linesOf(const QMenu* menu)
{
    QList<MenuLine> lines;
    for (const QAction* action : menu->actions())
        lines.append({action->isSeparator() ? QStringLiteral("-") : action->text(),
                      action->shortcut().toString(QKeySequence::PortableText)});
    return lines;
}

// Searches every QMenu under the bar and returns the first action with exactly this text, or
// nullptr if none matches.
QAction* actionTitled(const QMenuBar* bar, const QString& title)
{
    for (QMenu* menu : bar->findChildren<QMenu*>()) {
        for (QAction* action : menu->actions()) {
            if (action->text() == title)
                return action;
        }
    }
    return nullptr;
}

// The contrast ratio of two colours as readability guidelines define it (1 to 21).
double contrast(const QColor& a, const QColor& b)
{
    // Relative luminance of an sRGB colour: each channel is linearised, then the channels are
    // weighted. Pure white gives 1 and pure black gives 0, so their ratio is (1 + 0.05) / (0 +
    // 0.05) = 21.
    const auto luminance = [](const QColor& c) {
        const auto channel = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    // The lighter colour always goes on top, so the argument order does not matter, and identical
    // colours give 1.
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

} // namespace

Q_DECLARE_METATYPE(ZorvikTheme)

class ShellTest : public QObject, private ShellFixture
{
    Q_OBJECT

private Q_SLOTS:
    // The shell fixture supplies the server fixture, the updater, the notifier and the settings
    // for each test, and it removes them afterwards.
    void init() { setUpShell(); }
    void cleanup() { tearDownShell(); }

    void launchBuildsTheWindowAndStartsTheBootstrap()
    {
        launch();
        ZorvikMainWindow* window = m_delegate->window();
        QVERIFY(window && window->isVisible());
        QCOMPARE(window->windowTitle(), QStringLiteral("Zorvik"));
        QCOMPARE(window->centralWidget(), m_delegate->rootView());
        QCOMPARE(m_delegate->rootView()->size(), QSize(1240, 800));
        QCOMPARE(m_delegate->rootView()->minimumSize(), QSize(860, 560));
        // The window's background comes from a fixed colour, not from the system palette.
        QCOMPARE(window->palette().color(QPalette::Window), QColor::fromRgbF(0.086f, 0.098f, 0.125f));
        // Closing the main window does not quit the app; aLaterStartWithoutUrlShowsTheClosedWindow
        // relies on this to show it again.
        QVERIFY(!QApplication::quitOnLastWindowClosed());
        // Open popup menus are in the tree a screen reader reads.
        QVERIFY(dynamic_cast<ApplicationAccessible*>(QAccessible::queryAccessibleInterface(qApp)));
        // The launch task: the bootstrap runs at once and ends the splash.
        QVERIFY(waitUntil([&] { return !m_store->isBootstrapping(); }));
        // Exactly one bootstrap request, so launching does not repeat it.
        QCOMPARE(m_fixture->server.requestsTo(u"GET"_qs, u"/api/bootstrap"_qs).size(), 1);
        // With no stored session, the bootstrap ends on the sign-in content.
        QCOMPARE(m_delegate->rootView()->content(), ZorvikRootView::Content::signIn);
    }

    void theStoreComesIntoBeingWithTheRootView()
    {
        int made = 0;
        bool menuBeforeStore = false;
        // The factory lambda reads m_delegate. That works because the delegate calls the factory
        // only from applicationDidFinishLaunching, after the assignment, and the counter checks
        // just below confirm this.
        m_delegate = std::make_unique<ZorvikNativeAppDelegate>(
            [&]() -> ZorvikStore& {
                ++made;
                const QWidgetList windows = QApplication::topLevelWidgets();
                // Records whether a menu bar was already a top-level widget, with no main window
                // yet, at the moment the store was made.
                menuBeforeStore =
                    !m_delegate->window() && std::any_of(windows.begin(), windows.end(), [](QWidget* w) {
                        return qobject_cast<QMenuBar*>(w) != nullptr;
                    });
                m_store = m_fixture->makeStore();
                return *m_store;
            },
            *m_updater, m_notifier);
        QCOMPARE(made, 0);
        m_delegate->applicationDidFinishLaunching();
        QCOMPARE(made, 1);
        QVERIFY(menuBeforeStore);
        QVERIFY(waitUntil([&] { return !m_store->isBootstrapping(); }));
        // A second call to the launch hook makes no second store.
        m_delegate->applicationDidFinishLaunching(); // runs once
        QCOMPARE(made, 1);
    }

    void mainMenuHasTheThreeMenus()
    {
        launch();
        const QMenuBar* bar = m_delegate->window()->menuBar();
        const QList<QAction*> tops = bar->actions();
        // Three top-level menus. The first one's title is not compared; only its entries are.
        QCOMPARE(tops.size(), 3);
        QCOMPARE(tops.at(1)->text(), QStringLiteral("Bearbeiten"));
        QCOMPARE(tops.at(2)->text(), QStringLiteral("Sprache"));
        // A space and an ellipsis are appended to the titles of commands that open further UI.
        const QString dots = QStringLiteral(" \u2026");
        const QList<QList<MenuLine>> expected{
            {{u"Über Zorvik"_qs, {}},
             {u"Nach Updates suchen"_qs + dots, u"Ctrl+U"_qs},
             {u"Einstellungen"_qs + dots, u"Ctrl+,"_qs},
             {u"-"_qs, {}},
             {u"Zorvik ausblenden"_qs, u"Ctrl+H"_qs},
             {u"-"_qs, {}},
             {u"Zorvik beenden"_qs, u"Ctrl+Q"_qs}},
            {{u"Widerrufen"_qs, u"Ctrl+Z"_qs},
             {u"Wiederholen"_qs, u"Ctrl+Shift+Z"_qs},
             {u"-"_qs, {}},
             {u"Ausschneiden"_qs, u"Ctrl+X"_qs},
             {u"Kopieren"_qs, u"Ctrl+C"_qs},
             {u"Einsetzen"_qs, u"Ctrl+V"_qs},
             {u"Alles auswählen"_qs, u"Ctrl+A"_qs}},
            {{u"Mikrofon stummschalten"_qs, u"Ctrl+Shift+M"_qs}, {u"Ton ausschalten"_qs, u"Ctrl+Shift+D"_qs}},
        };
        // Each line is compared title and key alike, so a separator or shortcut in the wrong place
        // also fails.
        for (int i = 0; i < 3; ++i) {
            const QList<MenuLine> lines = linesOf(tops.at(i)->menu());
            QCOMPARE(lines.size(), expected.at(i).size());
            for (int j = 0; j < lines.size(); ++j) {
                QCOMPARE(lines.at(j).title, expected.at(i).at(j).title);
                QCOMPARE(lines.at(j).key, expected.at(i).at(j).key);
            }
        }
    }

    void shortcutsWorkWhileATextFieldHasFocus()
    {
        launch();
        // After the bootstrap the sign-in content is shown, and its first line edit serves as the
        // focused text field.
        QVERIFY(waitUntil([&] { return !m_store->isBootstrapping(); }));
        QLineEdit* field = m_delegate->rootView()->findChild<QLineEdit*>();
        QVERIFY(field);
        field->setText(QStringLiteral("anna"));
        field->setFocus();
        // Application shortcuts reach the field only while its window is active.
        QVERIFY(QTest::qWaitForWindowActive(m_delegate->window()));
        QVERIFY(field->hasFocus());

        QTest::keyClick(field, Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(m_store->isMuted());
        QVERIFY(!m_store->isDeafened());
        QTest::keyClick(field, Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(!m_store->isMuted());
        QTest::keyClick(field, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(m_store->isDeafened());
        QVERIFY(m_store->isMuted()); // deafening mutes too
        // None of the shortcut keys may have typed into the field.
        QCOMPARE(field->text(), QStringLiteral("anna"));

        // The field still gets its own editing keys.
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(field->selectedText(), QStringLiteral("anna"));
        field->deselect();
        // The edit menu sends its command to the focused field.
        actionTitled(m_delegate->window()->menuBar(), u"Alles auswählen"_qs)->trigger();
        QCOMPARE(field->selectedText(), QStringLiteral("anna"));

        // Ctrl+, is the key of the settings command in the application menu.
        QTest::keyClick(field, Qt::Key_Comma, Qt::ControlModifier);
        QVERIFY(m_store->showSettingsSheet());
        QVERIFY(m_delegate->rootView()->findChild<QDialog*>(u"settingsSheet"_qs));
    }

    void copyFromTheMessageListWithTheMenuPresent()
    {
        // The menu's "Kopieren" shortcut takes Ctrl+C before the list sees the key.
        m_store = m_fixture->makeStore();
        QCoro::waitFor(m_store->login(u"anna"_qs, m_fixture->server.demoPassword()));
        startDelegate();
        QVERIFY(QTest::qWaitForWindowActive(m_delegate->window()));
        QVERIFY(waitUntil(
            [&] { return m_delegate->rootView()->content() == ZorvikRootView::Content::workspace; }));
        const QString channel = u"ch_kaffeeklatsch_rezepte"_qs;
        m_store->setActiveServerId(u"srv_kaffeeklatsch"_qs);
        m_store->setActiveChannelId(channel);
        m_store->setMainArea(MainArea::chat);
        QCoro::waitFor(m_store->loadMessages(channel, false));
        MessageListView* list = nullptr;
        // The assignment inside the lambda keeps the found list for the steps that follow.
        QVERIFY(waitUntil([&] { return (list = m_delegate->rootView()->findChild<MessageListView*>()); }));
        // Waiting until the scroll animation has finished keeps the text rectangle of row 0 stable
        // while it is measured and dragged.
        QVERIFY(waitUntil([&] { return list->rowCount() > 0 && !list->isScrollAnimating(); }));
        list->scrollToRow(0);
        const QRectF text = list->partRect(0, RowHit::Kind::text);
        QVERIFY(!text.isEmpty());
        // The drag starts 1 px inside the text's left edge and ends halfway across it, both 4 px
        // below its top, so part of the first line gets selected.
        const QPoint from = QPointF(text.left() + 1, text.top() + 4).toPoint();
        const QPoint to = QPointF(text.left() + text.width() / 2, text.top() + 4).toPoint();
        QTest::mousePress(list->viewport(), Qt::LeftButton, {}, from);
        // The move is built and sent by hand so that it reports the left button as held during the
        // drag.
        QMouseEvent move(QEvent::MouseMove, QPointF(to), list->viewport()->mapToGlobal(QPointF(to)),
                         Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(list->viewport(), &move);
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, to);
        const QString selected = list->selectedText();
        QVERIFY(selected.size() > 3);
        list->setFocus();
        QVERIFY(list->hasFocus());
        // The clipboard is cleared first, so that matching text can only come from the copy.
        QGuiApplication::clipboard()->clear();

        QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), selected);
        // The menu command itself reaches the list too.
        QGuiApplication::clipboard()->clear();
        actionTitled(m_delegate->window()->menuBar(), u"Kopieren"_qs)->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), selected);
    }

    void commandsWorkWhileAModalWindowIsOpen_data()
    {
        QTest::addColumn<QString>("modal");
        QTest::newRow("settings sheet") << u"settingsSheet"_qs;
        QTest::newRow("about box") << u"about"_qs;
    }
    void commandsWorkWhileAModalWindowIsOpen()
    {
        QFETCH(QString, modal);
        launch();
        QVERIFY(QTest::qWaitForWindowActive(m_delegate->window()));
        // The about box opens through its menu command, and the settings sheet through its store
        // flag.
        if (modal == u"about"_qs)
            actionTitled(m_delegate->window()->menuBar(), u"Über Zorvik"_qs)->trigger();
        else
            m_store->setShowSettingsSheet(true);
        QWidget* dialog = QApplication::activeModalWidget();
        QVERIFY(dialog);
        QVERIFY(QTest::qWaitForWindowExposed(dialog));

        QTest::keyClick(dialog, Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(m_store->isMuted());
        QTest::keyClick(dialog, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(m_store->isDeafened());
        QTest::keyClick(dialog, Qt::Key_Comma, Qt::ControlModifier);
        QVERIFY(m_store->showSettingsSheet());
        // Deletes the modal dialog, so that no modal window is left open when the test ends.
        delete dialog;
    }

    void menuBarIsReadableInEveryTheme_data()
    {
        QTest::addColumn<ZorvikTheme>("theme");
        // One row per theme, tagged with the theme's raw value.
        for (const ZorvikTheme& t : ZorvikTheme::allCases())
            QTest::newRow(qPrintable(t.rawValue())) << t;
    }
    void menuBarIsReadableInEveryTheme()
    {
        QFETCH(ZorvikTheme, theme);
        launch();
        m_store->setTheme(theme);
        QMenuBar* bar = m_delegate->window()->menuBar();
        const QImage shot = bar->grab().toImage();
        // The drop-down menus draw with the same palette.
        QMenu* menu = bar->actions().at(2)->menu();
        menu->popup(QPoint(0, 0));
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        QCOMPARE(menu->palette().color(QPalette::WindowText), theme.textPrimary());
        menu->hide();
        // The strongest contrast between the bar's background and any pixel of the "Bearbeiten" title.
        const QRect title = bar->actionGeometry(bar->actions().at(1)) & shot.rect();
        // The bar's background is sampled 2 px from its right edge at half its height.
        const QColor background = shot.pixelColor(shot.width() - 2, shot.height() / 2);
        double best = 1;
        for (int y = title.top(); y <= title.bottom(); ++y) {
            for (int x = title.left(); x <= title.right(); ++x)
                best = qMax(best, contrast(background, shot.pixelColor(x, y)));
        }
        // The best pixel has to reach a ratio of at least 4.5 to 1 against the background, and the
        // value found is printed on failure.
        QVERIFY2(best >= 4.5, qPrintable(QString::number(best)));
    }

    void updateCommandOpensTheSettingsSheet()
    {
        launch();
        QVERIFY(QTest::qWaitForWindowActive(m_delegate->window()));
        // Ctrl+U is the key of the update command; as the test name states, that command opens the
        // settings sheet.
        QTest::keyClick(m_delegate->window(), Qt::Key_U, Qt::ControlModifier);
        QVERIFY(m_store->showSettingsSheet());
    }

    void deepLinkWhileSignedOutIsParked()
    {
        launch();
        QVERIFY(waitUntil([&] { return !m_store->isBootstrapping(); }));
        SingleInstance first(socketPath());
        // The first instance owns the socket, and the delegate listens on it for later starts.
        QVERIFY(first.claim());
        m_delegate->listenForLaterLaunches(first);

        SingleInstance second(socketPath());
        // A second claim fails while the first still holds the socket, so this instance can only
        // hand over.
        QVERIFY(!second.claim());
        m_fixture->server.clearRequests();
        // Of the two invite links sent, only the first one's code is kept; the 100 ms pause below
        // shows that the second does not replace it.
        QVERIFY(second.sendToRunning({u"zorvik://invite/abc123"_qs, u"zorvik://invite/zweiter"_qs}));
        QVERIFY(waitUntil([&] { return m_store->pendingInviteCode() == QStringLiteral("abc123"); }));
        QTest::qWait(100);
        QCOMPARE(m_store->pendingInviteCode(), QStringLiteral("abc123"));
        // The launch's quiet update check may still arrive late on a busy machine; nothing else may.
        for (const auto& request : m_fixture->server.requests())
            QCOMPARE(request.path, QStringLiteral("/api/client/releases"));

        // A link without "invite" brings the window forward and changes nothing else.
        m_delegate->window()->hide();
        // A non-invite link still shows the hidden window again.
        QVERIFY(second.sendToRunning({u"zorvik://server/s1"_qs}));
        QVERIFY(waitUntil([&] { return m_delegate->window()->isVisible(); }));
        QCOMPARE(m_store->pendingInviteCode(), QStringLiteral("abc123"));
    }

    void deepLinkWhileSignedInJoins()
    {
        auto& server = m_fixture->server;
        // A session token in the fixture keychain makes the launch sign in without a login step.
        m_fixture->keychain.items.insert(u"session_token"_qs, server.issueSessionFor(u"anna"_qs));
        launch();
        QVERIFY(waitUntil([&] { return !m_store->isBootstrapping(); }));
        QVERIFY(m_store->isAuthenticated());
        QVERIFY(!m_store->servers().isEmpty());
        const QString code = server.createInvite(m_store->servers().first().id);
        QVERIFY(!code.isEmpty());

        SingleInstance first(socketPath());
        QVERIFY(first.claim());
        m_delegate->listenForLaterLaunches(first);
        server.clearRequests();
        // A temporary instance hands the link over through the socket and is gone after this
        // statement.
        QVERIFY(SingleInstance(socketPath()).sendToRunning({u"zorvik://invite/"_qs + code}));
        QVERIFY(waitUntil([&] {
            return !server.requestsTo(u"POST"_qs, u"/api/invites/"_qs + code + u"/join"_qs).isEmpty();
        }));
        // After the join, a toast is shown and the pending code is cleared.
        QVERIFY(waitUntil([&] { return m_store->toastMessage().has_value(); }));
        QVERIFY(m_store->pendingInviteCode().isEmpty());
    }

    void aLaterStartWithoutUrlShowsTheClosedWindow()
    {
        launch();
        SingleInstance first(socketPath());
        QVERIFY(first.claim());
        m_delegate->listenForLaterLaunches(first);
        ZorvikMainWindow* window = m_delegate->window();
        window->close();
        QVERIFY(!window->isVisible());
        // A hand-over with an empty URL list still brings the window back.
        QVERIFY(SingleInstance(socketPath()).sendToRunning({}));
        QVERIFY(waitUntil([&] { return window->isVisible(); }));
        QCOMPARE(m_delegate->window(), window); // the same window comes back
    }

    void singleInstanceClaim()
    {
        // A socket file left behind by a crashed run does not block the next start.
        QFile stale(socketPath());
        // An empty file is created at the socket path to stand for the leftover socket.
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.close();
        SingleInstance first(socketPath());
        QVERIFY(first.claim());
        // Claiming again with the instance that already holds the socket still succeeds.
        QVERIFY(first.claim());
        QVERIFY(!SingleInstance(socketPath()).claim());
        QStringList received;
        int requests = 0;
        connect(&first, &SingleInstance::launchRequested, this, [&](const QStringList& urls) {
            received = urls;
            ++requests;
        });
        // The URLs arrive in the order they were sent, in one launchRequested signal per
        // hand-over.
        QVERIFY(SingleInstance(socketPath()).sendToRunning({u"zorvik://invite/a"_qs, u"https://x/y"_qs}));
        QVERIFY(waitUntil([&] { return requests == 1; }));
        QCOMPARE(received, (QStringList{u"zorvik://invite/a"_qs, u"https://x/y"_qs}));
        QVERIFY(SingleInstance(socketPath()).sendToRunning({}));
        QVERIFY(waitUntil([&] { return requests == 2; }));
        QVERIFY(received.isEmpty());
        // Nobody listening: the hand-over fails instead of hanging.
        QVERIFY(!SingleInstance(m_fixture->dir.filePath(u"niemand"_qs)).sendToRunning({}, 300));
        // Without a private folder every start runs on its own.
        SingleInstance alone{QString()};
        // An empty path makes every claim succeed, so the checks against a second instance are not
        // made.
        QVERIFY(alone.claim());
        QVERIFY(SingleInstance(QString()).claim());
    }

    void privateFolderFallback_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("missing") << u"none"_qs << true;
        QTest::newRow("ours, private") << u"private"_qs << true;
        QTest::newRow("open to others") << u"open"_qs << false;
        QTest::newRow("link to a private folder") << u"link"_qs << false;
        QTest::newRow("a file") << u"file"_qs << false;
        // The foreign-owner row is added only when running as root, since chown to another user
        // needs that.
        if (geteuid() == 0)
            QTest::newRow("someone else's") << u"foreign"_qs << false;
    }
    void privateFolderFallback()
    {
        QFETCH(QString, before);
        QFETCH(bool, accepted);
        const QString parent = m_fixture->dir.path();
        // The expected folder name ends in the effective user id.
        const QString folder = parent + u"/zorvik-"_qs + QString::number(geteuid());
        const QByteArray path = QFile::encodeName(folder);
        const QByteArray elsewhere = QFile::encodeName(parent + u"/elsewhere"_qs);
        if (before == u"private"_qs || before == u"open"_qs || before == u"foreign"_qs) {
            QCOMPARE(::mkdir(path.constData(), 0700), 0);
            // chmod sets the mode again after mkdir, because the process umask may have cleared
            // bits of the mode given to mkdir.
            QCOMPARE(::chmod(path.constData(), before == u"open"_qs ? 0777 : 0700), 0);
            if (before == u"foreign"_qs)
                QCOMPARE(::chown(path.constData(), 65534, 65534), 0);
        } else if (before == u"link"_qs) {
            QCOMPARE(::mkdir(elsewhere.constData(), 0700), 0);
            QCOMPARE(::symlink(elsewhere.constData(), path.constData()), 0);
        } else if (before == u"file"_qs) {
            QFile file(folder);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }

        // An accepted setup must give back the folder path; any rejected one gives an empty
        // string.
        const QString found = SingleInstance::privateFolderIn(parent);
        QCOMPARE(found, accepted ? folder : QString());
        if (accepted) {
            struct stat info = {};
            // lstat does not follow links, so this checks the folder itself: a real directory with
            // mode exactly 0700. That holds both for one created here and for one that already
            // existed.
            QCOMPARE(::lstat(path.constData(), &info), 0);
            QVERIFY(S_ISDIR(info.st_mode));
            QCOMPARE(info.st_mode & 0777, mode_t(0700));
        }
        // A parent that is not there gives no folder.
        QVERIFY(SingleInstance::privateFolderIn(parent + u"/fehlt"_qs).isEmpty());
    }

    void urlsFromArguments()
    {
        // Only URL arguments are kept, in their order: the program name, the option and the plain
        // file path are dropped.
        QCOMPARE(SingleInstance::urlsFromArguments({u"zorvik"_qs, u"--verbose"_qs, u"zorvik://invite/x"_qs,
                                                    u"/tmp/datei"_qs, u"https://zorvik.example/invite/y"_qs}),
                 (QStringList{u"zorvik://invite/x"_qs, u"https://zorvik.example/invite/y"_qs}));
        QVERIFY(SingleInstance::urlsFromArguments({u"zorvik"_qs}).isEmpty());
    }

    void inviteCode_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("code");
        QTest::newRow("scheme link") << u"zorvik://invite/abc123"_qs << u"abc123"_qs;
        QTest::newRow("trailing slash") << u"zorvik://invite/abc123/"_qs << u"abc123"_qs;
        QTest::newRow("web link") << u"https://zorvik.example/invite/Q7xZ"_qs << u"Q7xZ"_qs;
        // The code is percent-decoded, so %20 becomes a space.
        QTest::newRow("escaped") << u"zorvik://invite/a%20b"_qs << u"a b"_qs;
        QTest::newRow("no code") << u"zorvik://invite"_qs << QString();
    }
    void inviteCode()
    {
        QFETCH(QString, url);
        QFETCH(QString, code);
        QCOMPARE(ZorvikNativeAppDelegate::lastPathComponent(url), code);
    }

    void windowFrameIsSavedAndRestored_data()
    {
        QTest::addColumn<bool>("closed");
        QTest::newRow("after a pause") << false;
        QTest::newRow("on close") << true;
    }
    void windowFrameIsSavedAndRestored()
    {
        QFETCH(bool, closed);
        launch();
        ZorvikMainWindow* window = m_delegate->window();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // The saved frame is removed first, so that only the resizes below can write it.
        QSettings().remove(ZorvikMainWindow::frameSettingsKey());
        // Five resizes from 960 to 1000 px wide stand for the steps of a drag.
        for (int width = 960; width <= 1000; width += 10)
            window->resize(width, 700);
        // Not written for every step of a drag.
        QVERIFY(!QSettings().contains(ZorvikMainWindow::frameSettingsKey()));
        if (closed) {
            window->close();
            // Closing writes the frame at once, with no wait needed.
            QVERIFY(QSettings().contains(ZorvikMainWindow::frameSettingsKey()));
        }
        // Without a close, the frame is written only after a pause following the last resize.
        QVERIFY(waitUntil([] { return QSettings().contains(ZorvikMainWindow::frameSettingsKey()); }));
        ZorvikMainWindow next;
        next.resize(1240, 800);
        next.centreAndRestoreFrame();
        // The restored 1000 by 700 frame replaces the 1240 by 800 size set just before.
        QCOMPARE(next.size(), QSize(1000, 700));
    }

private:
    // Makes a fresh store and starts the delegate on it.
    void launch()
    {
        m_store = m_fixture->makeStore();
        startDelegate();
    }
    // The socket lives in the fixture's own folder, so each test gets its own path.
    QString socketPath() const { return m_fixture->dir.filePath(u"instance"_qs); }
};

QTEST_MAIN(ShellTest)
#include "tst_shell.moc"
