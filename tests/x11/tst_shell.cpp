// The application on a real X server: the keys the desktop binds in text fields, sheets taking the
// keyboard, and input after the lightbox closes.
#include "../ui/ShellFixture.h"
#include "../ui/ViewFixture.h"
#include "TestSupport.h"
#include "X11TestKit.h"
#include "core/NativeNotifier.h"
#include "ui/conversation/ComposerZoneView.h"
#include "ui/kit/SymbolButton.h"
#include "ui/navigation/ServerHeaderView.h"
#include "ui/navigation/ServerMenu.h"
#include "ui/shell/app/ZorvikMainWindow.h"
#include "ui/shell/app/ZorvikNativeAppDelegate.h"
#include "ui/shell/app/ZorvikRootView.h"
#include "ui/shell/overlays/PictureLightbox.h"

#include <QAccessible>
#include <QApplication>
#include <QCoroTask>
#include <QDialog>
#include <QLineEdit>
#include <QSet>
#include <QSettings>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace zorvik::test;

// Uses the shell fixture's store, server and delegate, which init and cleanup rebuild for each
// test.
class X11ShellTest : public QObject, private ShellFixture
{
    Q_OBJECT

private Q_SLOTS:
    // Fails the whole run unless Qt uses the X server platform plugin.
    void initTestCase() { QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb")); }
    void init() { setUpShell(); }
    void cleanup() { tearDownShell(); }

    void updateCommandKeepsTheTypedText_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::newRow("sign-in field") << false;
        QTest::newRow("composer") << true;
    }
    void updateCommandKeepsTheTypedText()
    {
        QFETCH(bool, signedIn);
        launch(signedIn);
        QLineEdit* field = nullptr;
        if (signedIn) {
            openChannel();
            ComposerZoneView* composer = nullptr;
            QVERIFY(waitUntil([&] {
                composer = m_delegate->rootView()->findChild<ComposerZoneView*>();
                return composer != nullptr;
            }));
            field = composer->field();
        } else {
            // Without a session the root view shows the sign-in screen, and its first line edit is
            // the field used.
            field = m_delegate->rootView()->findChild<QLineEdit*>();
        }
        QVERIFY(field);
        // This desktop binds Ctrl+U to "delete line" in text fields.
        QVERIFY(QKeySequence::keyBindings(QKeySequence::DeleteCompleteLine)
                    .contains(QKeySequence(Qt::CTRL | Qt::Key_U)));
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        QTest::keyClicks(field, QStringLiteral("halber Entwurf"));

        // Ctrl+U is also the application's settings command. The sheet must open and the field
        // must keep its text, so the command wins over the desktop's delete-line binding.
        QTest::keyClick(field, Qt::Key_U, Qt::ControlModifier);
        QVERIFY(m_store->showSettingsSheet());
        QCOMPARE(field->text(), QStringLiteral("halber Entwurf"));
    }

    void aSheetTakesTheKeyboard_data()
    {
        QTest::addColumn<QString>("sheet");
        QTest::newRow("settings") << QStringLiteral("settingsSheet");
        QTest::newRow("create or join server") << QStringLiteral("createServerSheet");
        QTest::newRow("create channel") << QStringLiteral("createChannelSheet");
        QTest::newRow("poll") << QStringLiteral("pollSheet");
    }
    void aSheetTakesTheKeyboard()
    {
        QFETCH(QString, sheet);
        launch(true);
        openChannel();
        QVERIFY(QTest::qWaitForWindowActive(m_delegate->window()));
        // The first line edit found under the root view is the widget the sheet must take the
        // keyboard from.
        QWidget* behind = m_delegate->rootView()->findChild<QLineEdit*>();
        QVERIFY(behind);
        behind->setFocus();
        QTRY_VERIFY(behind->hasFocus());

        // Each name selects its store setter; any other name opens the poll sheet.
        if (sheet == u"settingsSheet"_qs)
            m_store->setShowSettingsSheet(true);
        else if (sheet == u"createServerSheet"_qs)
            m_store->setShowCreateServerSheet(true);
        else if (sheet == u"createChannelSheet"_qs)
            m_store->setShowCreateChannelSheet(true);
        else
            m_store->setShowPollSheet(true);
        auto* dialog = m_delegate->rootView()->findChild<QDialog*>(sheet);
        QVERIFY(dialog);
        QTRY_VERIFY(isInside(QApplication::focusWidget(), dialog));

        // Tab walks the sheet's controls and never leaves it.
        QSet<QWidget*> reached;
        // Every one of the thirty stops is checked to be inside the sheet.
        for (int i = 0; i < 30; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* focus = QApplication::focusWidget();
            QVERIFY2(isInside(focus, dialog), qPrintable(focus ? focus->objectName() : u"none"_qs));
            reached.insert(focus);
        }
        // Reaching at least two distinct widgets rules out focus being stuck on a single control.
        QVERIFY(reached.size() >= 2);
    }

    void aSheetOpenedFromAMenuTakesTheKeyboard()
    {
        // The menu closing hands activation back to the window it opened from, after the sheet opened.
        launch(true);
        openChannel();
        QVERIFY(QTest::qWaitForWindowActive(m_delegate->window()));
        ServerHeaderView* header = nullptr;
        QVERIFY(waitUntil([&] { return (header = m_delegate->rootView()->findChild<ServerHeaderView*>()); }));
        QTest::mouseClick(header->menuButton(), Qt::LeftButton);
        QMenu* menu = header->menu();
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        // Two steps down and Return pick the menu entry that opens the create-channel sheet, which
        // is looked up next.
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
        auto* dialog = m_delegate->rootView()->findChild<QDialog*>(QStringLiteral("createChannelSheet"));
        QVERIFY(dialog);
        QTRY_VERIFY(isInside(QApplication::focusWidget(), dialog));
        // Checked after focus: the dialog must still be the active window once the menu has handed
        // activation back.
        QTRY_COMPARE(QApplication::activeWindow(), dialog);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(isInside(QApplication::focusWidget(), dialog));
    }

    void theLightboxHoldsTheKeyboardAndGivesItBack()
    {
        launch(true);
        openChannel();
        QVERIFY(QTest::qWaitForWindowActive(m_delegate->window()));
        ComposerZoneView* composer = nullptr;
        QVERIFY(
            waitUntil([&] { return (composer = m_delegate->rootView()->findChild<ComposerZoneView*>()); }));
        QLineEdit* field = composer->field();
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        QTest::keyClicks(field, QStringLiteral("Entwurf"));

        m_store->setLightboxUrl(QStringLiteral("/uploads/see.png"));
        PictureLightbox* lightbox = m_delegate->rootView()->lightbox();
        QVERIFY(lightbox->isVisible());
        QTRY_COMPARE(QApplication::focusWidget(), lightbox->closeButton());
        // Tab never leaves the close button, so nothing else in the window can be reached while
        // the lightbox is open.
        for (int i = 0; i < 5; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), lightbox->closeButton());
        }
        // Nothing behind the lightbox is in the screen reader's tree: its "Schließen" is the only one.
        const QList<QAccessibleInterface*> closers = buttonsNamed(
            QAccessible::queryAccessibleInterface(m_delegate->window()), QStringLiteral("Schließen"));
        QCOMPARE(closers.size(), 1);
        QCOMPARE(closers.first()->object(), lightbox->closeButton());

        // Pressed as a screen reader presses it: the lightbox goes and the composer has the keyboard.
        QAccessibleActionInterface* actions = closers.first()->actionInterface();
        QVERIFY(actions);
        // Pressing through the accessibility action, rather than with a mouse click, takes the
        // path a screen reader uses.
        actions->doAction(QAccessibleActionInterface::pressAction());
        QTRY_VERIFY(!lightbox->isVisible());
        QVERIFY(!m_store->lightboxUrl());
        // Polled, because the keyboard returns only after the lightbox hides.
        QTRY_COMPARE(QApplication::focusWidget(), field);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral(" weiter"));
        QCOMPARE(field->text(), QStringLiteral("Entwurf weiter"));
    }

    void theLightboxCoversTheTreeWithAScreenReaderFromTheStart()
    {
        // A screen reader attached before the window is built sees the views as they are made.
        QAccessible::setActive(true);
        launch(true);
        m_store->setLightboxUrl(QStringLiteral("/uploads/see.png"));
        PictureLightbox* lightbox = m_delegate->rootView()->lightbox();
        QVERIFY(lightbox->isVisible());
        QAccessibleInterface* root = QAccessible::queryAccessibleInterface(m_delegate->rootView());
        // While the lightbox is shown, the root view's only accessible child is the lightbox.
        QCOMPARE(root->childCount(), 1);
        QCOMPARE(root->child(0)->object(), lightbox);
        m_store->setLightboxUrl(std::nullopt);
        // After the lightbox closes, the other views return as children.
        QVERIFY(root->childCount() > 1);
    }

private:
    // Depth first: a node is added before its descendants, and an invisible node's whole subtree
    // is skipped.
    static QList<QAccessibleInterface*> buttonsNamed(QAccessibleInterface* node, const QString& name)
    {
        QList<QAccessibleInterface*> found;
        if (!node || node->state().invisible)
            return found;
        if (node->role() == QAccessible::Button && node->text(QAccessible::Name) == name)
            found.append(node);
        for (int i = 0; i < node->childCount(); ++i)
            found.append(buttonsNamed(node->child(i), name));
        return found;
    }
    // Logs in only when signedIn, then waits for the window to be exposed and for the root view to
    // show the matching content.
    void launch(bool signedIn)
    {
        m_store = m_fixture->makeStore();
        if (signedIn)
            QCoro::waitFor(m_store->login(QStringLiteral("anna"), m_fixture->server.demoPassword()));
        startDelegate();
        // This waits for exposed rather than active; the tests that need activation wait for it
        // themselves.
        QVERIFY(QTest::qWaitForWindowExposed(m_delegate->window()));
        const auto wanted = signedIn ? ZorvikRootView::Content::workspace : ZorvikRootView::Content::signIn;
        QVERIFY(waitUntil([&] { return m_delegate->rootView()->content() == wanted; }));
    }
    // Selects the demo server and the recipes channel, switches to chat and waits until the
    // channel's messages have loaded.
    void openChannel()
    {
        m_store->setActiveServerId(kaffeeklatsch);
        m_store->setActiveChannelId(rezepte);
        m_store->setMainArea(MainArea::chat);
        QCoro::waitFor(m_store->loadMessages(rezepte, false));
    }
};

QTEST_MAIN(X11ShellTest)
#include "tst_shell.moc"
