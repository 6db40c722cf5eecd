// Mute and deafen as a screen reader meets them: every control that switches them tells its state,
// whichever control or key switched it, and says so when it changes.
#include "ScreenReader.h"
#include "ShellFixture.h"
#include "TestSupport.h"
#include "ui/conversation/VoiceStageNativeView.h"
#include "ui/kit/SymbolButton.h"
#include "ui/kit/TintedButton.h"
#include "ui/navigation/UserPanelView.h"
#include "ui/shell/app/ZorvikMainWindow.h"
#include "ui/shell/app/ZorvikRootView.h"

#include <QAccessible>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

using namespace zorvik::test;

namespace {

// Searches every menu under the bar and returns the first action with that text, or nullptr.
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

// A menu command as its open menu shows it to a reader.
QAccessibleInterface* menuItem(QAction* action)
{
    // The action's accessible item is found among the accessible children of the menu that owns
    // it; nullptr if the action's parent is not a QMenu or no child wraps it.
    auto* menu = qobject_cast<QMenu*>(action->parent());
    if (!menu)
        return nullptr;
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(menu);
    for (int i = 0; iface && i < iface->childCount(); ++i) {
        if (iface->child(i)->object() == action)
            return iface->child(i);
    }
    return nullptr;
}

// Which of the two voice states a step switches.
enum class Switch
{
    mute,
    deafen
};

// How the test switches: by key equivalent, by a click on a control, by Space on it, or through the menu.
enum class Way
{
    shortcut,
    panelClick,
    panelSpace,
    stageClick,
    stageSpace,
    menuClick
};

// The expected muted and deafened state after a step.
struct Voice
{
    bool muted;
    bool deafened;
};

} // namespace

// Lets Way be a column type for QTest::addColumn and QFETCH.
Q_DECLARE_METATYPE(Way)

class VoiceStateAccessTest : public QObject, private ShellFixture
{
    Q_OBJECT

private Q_SLOTS:
    // Each test function gets a fresh shell, set up before it and torn down after it.
    void init() { setUpShell(); }
    void cleanup() { tearDownShell(); }

    void everyControlTellsTheState_data()
    {
        QTest::addColumn<Way>("way");
        QTest::newRow("Ctrl+Shift+M and D") << Way::shortcut;
        QTest::newRow("user panel, click") << Way::panelClick;
        QTest::newRow("user panel, Space") << Way::panelSpace;
        QTest::newRow("voice stage, click") << Way::stageClick;
        QTest::newRow("voice stage, Space") << Way::stageSpace;
        QTest::newRow("menu, click") << Way::menuClick;
    }
    void everyControlTellsTheState()
    {
        QFETCH(Way, way);
        ScreenReader reader;
        joinLobby();

        // Deafening mutes as well; undeafening leaves the microphone muted.
        const std::pair<Switch, Voice> steps[] = {{Switch::mute, {true, false}},
                                                  {Switch::deafen, {true, true}},
                                                  {Switch::deafen, {true, false}},
                                                  {Switch::mute, {false, false}}};
        // QVERIFY inside a helper only returns from that helper, so a failure is checked for here
        // to stop the test.
        checkControls({false, false});
        if (QTest::currentTestFailed())
            return;
        for (const auto& [which, after] : steps) {
            // The state before the step decides which changes the reader must have been told
            // about.
            const Voice before{m_store->isMuted(), m_store->isDeafened()};
            // Clearing the reader's events makes the checks below see only what this step
            // announced.
            reader.events.clear();
            toggle(which, way);
            QCOMPARE(m_store->isMuted(), after.muted);
            QCOMPARE(m_store->isDeafened(), after.deafened);
            checkControls(after);
            if (QTest::currentTestFailed())
                return;
            // A state change is announced as a name change on both buttons and a checked change on
            // the menu command; an unchanged state needs no announcement.
            if (before.muted != after.muted) {
                QVERIFY(reader.heardNameChange(panel()->microphoneButton(), microphoneName(after.muted)));
                QVERIFY(reader.heardNameChange(stage()->microphoneButton(), microphoneName(after.muted)));
                QVERIFY(reader.heardCheckedChange(muteCommand()));
            }
            if (before.deafened != after.deafened) {
                QVERIFY(reader.heardNameChange(panel()->soundButton(), outputName(after.deafened)));
                QVERIFY(reader.heardNameChange(stage()->outputButton(), outputName(after.deafened)));
                QVERIFY(reader.heardCheckedChange(deafenCommand()));
            }
        }
    }

    void theMenuStartsFromTheStoresState()
    {
        // A state set before the window exists (a restored session's choice) shows in the menu at once.
        m_store = m_fixture->makeStore();
        // Deafening mutes as well, so both commands start checked.
        m_store->toggleDeafen();
        startDelegate();
        QVERIFY(muteCommand()->isCheckable() && muteCommand()->isChecked());
        QVERIFY(deafenCommand()->isCheckable() && deafenCommand()->isChecked());
        // Triggering only asks the store; the store's answer is what the item shows.
        m_store->setIsMuted(false);
        QVERIFY(!muteCommand()->isChecked());
        // Triggering only asks the store to toggle; the item then shows the store's new state.
        muteCommand()->trigger();
        QVERIFY(m_store->isMuted());
        QVERIFY(muteCommand()->isChecked());
    }

private:
    void joinLobby()
    {
        m_store = m_fixture->makeStore();
        // Blocks until the login coroutine finishes, so the store is signed in before the window
        // starts.
        QCoro::waitFor(m_store->login(u"anna"_qs, m_fixture->server.demoPassword()));
        startDelegate();
        QVERIFY(QTest::qWaitForWindowActive(m_delegate->window()));
        QVERIFY(waitUntil(
            [&] { return m_delegate->rootView()->content() == ZorvikRootView::Content::workspace; }));
        // Selects the Spieleabend server and, within it, the voice channel named Lobby.
        for (const ZorvikServer& server : m_store->servers()) {
            if (server.name != u"Spieleabend"_qs)
                continue;
            m_store->selectServer(server);
            for (const ZorvikChannel& channel : server.channels) {
                if (channel.name == u"Lobby"_qs && channel.type == u"voice"_qs)
                    m_store->selectChannel(channel); // opens the stage and joins the room
            }
        }
        QVERIFY(m_store->connectedVoiceChannelId().has_value());
        // Waits until both the stage with its visible control bar and the user panel exist, since
        // every step looks them up anew.
        QVERIFY(waitUntil([&] { return stage() && stage()->controlBar()->isVisible() && panel(); }));
    }

    UserPanelView* panel() const { return m_delegate->rootView()->findChild<UserPanelView*>(); }
    VoiceStageNativeView* stage() const { return m_delegate->rootView()->findChild<VoiceStageNativeView*>(); }
    QAction* muteCommand() const
    {
        return actionTitled(m_delegate->window()->menuBar(), u"Mikrofon stummschalten"_qs);
    }
    QAction* deafenCommand() const
    {
        return actionTitled(m_delegate->window()->menuBar(), u"Ton ausschalten"_qs);
    }

    // The button names that carry the state, one pair for the microphone and one for sound output.
    static QString microphoneName(bool muted) { return muted ? u"Stumm"_qs : u"Mikrofon"_qs; }
    static QString outputName(bool deafened) { return deafened ? u"Ton aus"_qs : u"Ton aktiv"_qs; }

    void toggle(Switch which, Way way)
    {
        const bool mute = which == Switch::mute;
        QAbstractButton* button = nullptr;
        switch (way) {
        case Way::shortcut:
            // Ctrl+Shift+M mutes and Ctrl+Shift+D deafens, sent to the main window.
            QTest::keyClick(m_delegate->window(), mute ? Qt::Key_M : Qt::Key_D,
                            Qt::ControlModifier | Qt::ShiftModifier);
            return;
        case Way::menuClick: {
            QAction* command = mute ? muteCommand() : deafenCommand();
            auto* menu = qobject_cast<QMenu*>(command->parent());
            // Opens the command's own menu at a point inside the window, clicks the centre of the
            // command's geometry, and waits for the menu to close.
            menu->popup(m_delegate->window()->mapToGlobal(QPoint(40, 40)));
            QVERIFY(QTest::qWaitForWindowExposed(menu));
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(command).center());
            QVERIFY(waitUntil([&] { return !menu->isVisible(); }));
            return;
        }
        case Way::panelClick:
        case Way::panelSpace:
            // The cast gives both branches of the conditional the same type.
            button =
                mute ? static_cast<QAbstractButton*>(panel()->microphoneButton()) : panel()->soundButton();
            break;
        case Way::stageClick:
        case Way::stageSpace:
            button = mute ? stage()->microphoneButton() : stage()->outputButton();
            break;
        }
        // Click ways click the button; Space ways give it keyboard focus first, since the key goes
        // to the focused button.
        if (way == Way::panelClick || way == Way::stageClick) {
            QTest::mouseClick(button, Qt::LeftButton);
        } else {
            button->setFocus(Qt::TabFocusReason);
            QVERIFY(button->hasFocus());
            QTest::keyClick(button, Qt::Key_Space);
        }
    }

    // What a reader gets from each of the six controls for the given state.
    void checkControls(const Voice& voice)
    {
        const struct
        {
            const char* control;
            QAccessibleInterface* iface;
            QString name;
        } buttons[] = {
            {"user panel microphone", QAccessible::queryAccessibleInterface(panel()->microphoneButton()),
             microphoneName(voice.muted)},
            {"user panel sound", QAccessible::queryAccessibleInterface(panel()->soundButton()),
             outputName(voice.deafened)},
            {"voice stage microphone", QAccessible::queryAccessibleInterface(stage()->microphoneButton()),
             microphoneName(voice.muted)},
            {"voice stage output", QAccessible::queryAccessibleInterface(stage()->outputButton()),
             outputName(voice.deafened)},
        };
        for (const auto& button : buttons) {
            QVERIFY2(button.iface, button.control);
            // The name says the state; a checked mark on top would make "Mikrofon, not checked" sound off.
            QVERIFY2(button.iface->text(QAccessible::Name) == button.name,
                     qPrintable(QStringLiteral("%1 reads \"%2\", not \"%3\"")
                                    .arg(QString::fromLatin1(button.control),
                                         button.iface->text(QAccessible::Name), button.name)));
            // The buttons are not checkable: their name alone carries the state.
            QVERIFY2(!button.iface->state().checkable, button.control);
        }
        // The two commands of the menu are checkable items that carry the store's state.
        const struct
        {
            QAction* command;
            QString name;
            bool on;
        } items[] = {{muteCommand(), u"Mikrofon stummschalten"_qs, voice.muted},
                     {deafenCommand(), u"Ton ausschalten"_qs, voice.deafened}};
        for (const auto& item : items) {
            // Both commands must exist in the menu bar; their checked state must match the
            // store's, and so must what a reader gets from their menu items.
            QVERIFY(item.command);
            QCOMPARE(item.command->isChecked(), item.on);
            QAccessibleInterface* iface = menuItem(item.command);
            QVERIFY(iface);
            QCOMPARE(iface->text(QAccessible::Name), item.name);
            QVERIFY2(iface->state().checkable, qPrintable(item.name));
            QCOMPARE(bool(iface->state().checked), item.on);
        }
    }
};

QTEST_MAIN(VoiceStateAccessTest)
#include "tst_voicestateaccess.moc"
