// Sheets and the keyboard on a real X server without a window manager: nothing hands the keyboard
// back when a window goes, so a closing sheet has to give it to the window behind it, on the widget
// that had it, and a sheet opened from another one keeps it until it closes.
#include "../ui/ShellFixture.h"
#include "../ui/ViewFixture.h"
#include "TestSupport.h"
#include "X11TestKit.h"
#include "ui/conversation/ComposerZoneView.h"
#include "ui/shell/app/ZorvikMainWindow.h"
#include "ui/shell/app/ZorvikNativeAppDelegate.h"
#include "ui/shell/app/ZorvikRootView.h"

#include <QApplication>
#include <QCoroTask>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QWindow>

using namespace zorvik::test;
using namespace Qt::StringLiterals;

namespace {

using Setter = void (ZorvikStore::*)(bool);

// Types into whatever window the X server gives the keys to, as a keyboard does.
void typeIntoFocusWindow(const QString& text)
{
    QWindow* window = QGuiApplication::focusWindow();
    QVERIFY2(window, "no window has the keyboard");
    for (const QChar c : text)
        QTest::keyClick(window, c.toLatin1());
}

} // namespace

Q_DECLARE_METATYPE(Setter)

class X11SheetFocusTest : public QObject, private ShellFixture
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QCOMPARE(QGuiApplication::platformName(), u"xcb"_s); }
    void init() { setUpShell(); }
    void cleanup() { tearDownShell(); }

    void closingASheetGivesTheKeyboardBack_data()
    {
        QTest::addColumn<Setter>("open");
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QString>("closer"); // a button of the sheet, or none for Escape
        const struct
        {
            const char* tag;
            Setter open;
            QString sheet;
            QString closer;
        } sheets[] = {
            {"settings", &ZorvikStore::setShowSettingsSheet, u"settingsSheet"_s, u"closeButton"_s},
            {"server", &ZorvikStore::setShowCreateServerSheet, u"createServerSheet"_s, u"closeButton"_s},
            {"channel", &ZorvikStore::setShowCreateChannelSheet, u"createChannelSheet"_s, u"cancelButton"_s},
            {"poll", &ZorvikStore::setShowPollSheet, u"pollSheet"_s, u"cancelButton"_s},
        };
        for (const auto& s : sheets) {
            QTest::addRow("%s, Escape", s.tag) << s.open << s.sheet << QString();
            QTest::addRow("%s, button", s.tag) << s.open << s.sheet << s.closer;
        }
    }
    void closingASheetGivesTheKeyboardBack()
    {
        QFETCH(Setter, open);
        QFETCH(QString, sheet);
        QFETCH(QString, closer);
        launch();
        QLineEdit* composer = composerField();
        QVERIFY(composer);
        composer->setFocus();
        QTRY_VERIFY(composer->hasFocus());
        typeIntoFocusWindow(u"hallo"_s);
        QCOMPARE(composer->text(), u"hallo"_s);

        ((*m_store).*open)(true);
        // The presenter deletes the sheet once it is closed.
        QPointer<QDialog> dialog = m_delegate->rootView()->findChild<QDialog*>(sheet);
        QVERIFY(dialog);
        QTRY_COMPARE(QGuiApplication::focusWindow(), dialog->windowHandle());
        QTRY_VERIFY(isInside(QApplication::focusWidget(), dialog));

        if (closer.isEmpty())
            QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Escape);
        else
            QTest::mouseClick(dialog->findChild<QWidget*>(closer), Qt::LeftButton);
        QTRY_VERIFY(!dialog || !dialog->isVisible());

        // The window behind has the keyboard again, on the field that had it, and typing goes on.
        QTRY_COMPARE(QGuiApplication::focusWindow(), m_delegate->window()->windowHandle());
        QTRY_COMPARE(QApplication::focusWidget(), composer);
        typeIntoFocusWindow(u" welt"_s);
        QCOMPARE(composer->text(), u"hallo welt"_s);
    }

    void aSheetOpenedFromAnotherKeepsTheKeyboardUntilItCloses_data()
    {
        QTest::addColumn<Qt::Key>("command"); // with Ctrl
        QTest::newRow("Ctrl+U") << Qt::Key_U;
        QTest::newRow("Ctrl+,") << Qt::Key_Comma;
    }
    void aSheetOpenedFromAnotherKeepsTheKeyboardUntilItCloses()
    {
        QFETCH(Qt::Key, command);
        launch();
        QLineEdit* composer = composerField();
        QVERIFY(composer);
        composer->setFocus();
        QTRY_VERIFY(composer->hasFocus());

        m_store->setShowCreateServerSheet(true);
        auto* server = m_delegate->rootView()->findChild<QDialog*>(u"createServerSheet"_s);
        QVERIFY(server);
        QTRY_COMPARE(QGuiApplication::focusWindow(), server->windowHandle());
        QWidget* name = QApplication::focusWidget();
        QVERIFY(isInside(name, server));
        typeIntoFocusWindow(u"Neu"_s);

        // The command opens the settings over the server sheet, and the keyboard goes with it.
        QTest::keyClick(QGuiApplication::focusWindow(), command, Qt::ControlModifier);
        QVERIFY(m_store->showSettingsSheet());
        auto* settings = m_delegate->rootView()->findChild<QDialog*>(u"settingsSheet"_s);
        QVERIFY(settings);
        QTRY_COMPARE(QGuiApplication::focusWindow(), settings->windowHandle());
        QTRY_VERIFY(isInside(QApplication::focusWidget(), settings));
        QTest::qWait(200); // nothing takes it away afterwards
        QCOMPARE(QGuiApplication::focusWindow(), settings->windowHandle());
        QVERIFY(isInside(QApplication::focusWidget(), settings));

        // Closing it goes back to the server sheet's name, closing that back to the composer.
        QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Escape);
        QTRY_COMPARE(QGuiApplication::focusWindow(), server->windowHandle());
        QTRY_COMPARE(QApplication::focusWidget(), name);
        typeIntoFocusWindow(u"er"_s);
        QCOMPARE(qobject_cast<QLineEdit*>(name)->text(), u"Neuer"_s);
        QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Escape);
        QTRY_COMPARE(QGuiApplication::focusWindow(), m_delegate->window()->windowHandle());
        QTRY_COMPARE(QApplication::focusWidget(), composer);
    }

private:
    void launch()
    {
        m_store = m_fixture->makeStore();
        QCoro::waitFor(m_store->login(u"anna"_s, m_fixture->server.demoPassword()));
        startDelegate();
        QVERIFY(QTest::qWaitForWindowActive(m_delegate->window()));
        QVERIFY(waitUntil(
            [&] { return m_delegate->rootView()->content() == ZorvikRootView::Content::workspace; }));
        m_store->setActiveServerId(kaffeeklatsch);
        m_store->setActiveChannelId(rezepte);
        m_store->setMainArea(MainArea::chat);
        QCoro::waitFor(m_store->loadMessages(rezepte, false));
    }
    QLineEdit* composerField() const
    {
        ComposerZoneView* composer = nullptr;
        waitUntil([&] { return (composer = m_delegate->rootView()->findChild<ComposerZoneView*>()); });
        return composer ? composer->field() : nullptr;
    }
};

QTEST_MAIN(X11SheetFocusTest)
#include "tst_sheetfocus.moc"
