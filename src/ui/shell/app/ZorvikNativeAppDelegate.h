#pragma once

#include <QList>
#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>

class QAction;
class QKeyEvent;
class QKeySequence;
class QMenu;
class QMenuBar;
class QTimer;
class NativeNotifier;
class NativeUpdater;
class SingleInstance;
class ZorvikMainWindow;
class ZorvikRootView;
class ZorvikStore;

// The program's start: builds the main menu and the main window around the root view, starts the
// launch's background work, answers the menu's own commands, brings the window back on a later start
// and takes "zorvik://invite/<code>" links.
class ZorvikNativeAppDelegate : public QObject
{
    Q_OBJECT
public:
    // The store is obtained during launch, after the menu and the notification request: creating the
    // root view is its first use. The updater serves the launch's check, the timer and the menu; it
    // and the notifier must outlive the delegate.
    ZorvikNativeAppDelegate(std::function<ZorvikStore&()> store, NativeUpdater& updater,
                            NativeNotifier& notifier, QObject* parent = nullptr);
    ZorvikNativeAppDelegate(ZorvikStore& store, NativeUpdater& updater, NativeNotifier& notifier,
                            QObject* parent = nullptr);
    ~ZorvikNativeAppDelegate() override;

    // The launch sequence; runs once, from the event loop.
    void applicationDidFinishLaunching();
    // URLs opened with the application: only the first counts.
    void openUrls(const QStringList& urls);
    // A start while running without a URL; shows the window again if none is visible.
    bool applicationShouldHandleReopen(bool hasVisibleWindows);

    void triggerManualUpdate();
    void openPreferences();
    void toggleMuteShortcut();
    void toggleDeafenShortcut();

    QTimer* updateTimer() const { return m_updateTimer; }

    // Later starts of the program hand their URLs over this channel.
    void listenForLaterLaunches(SingleInstance& instance);

    ZorvikMainWindow* window() const { return m_window.get(); }
    ZorvikRootView* rootView() const { return m_root; }

    // The invite code of a link: its last path component.
    static QString lastPathComponent(const QString& url);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QMenuBar* buildMainMenu();
    QAction* addCommand(QMenu* menu, const QString& title, const QKeySequence& key,
                        const std::function<void()>& action);
    void applyTheme();
    void showVoiceState();
    bool isOwnCommandKey(const QKeyEvent& key) const;
    void bringWindowForward();
    void showAboutPanel();
    static void sendToFocusWidget(const char* method);

    std::function<ZorvikStore&()> m_storeSource;
    ZorvikStore* m_store = nullptr; // from launch on
    QList<QAction*> m_commands;     // every menu command with a key equivalent
    QList<QAction*> m_ownCommands;  // those a text field must not take (all but the edit commands)
    QAction* m_muteCommand = nullptr;
    QAction* m_deafenCommand = nullptr;
    std::unique_ptr<ZorvikMainWindow> m_window;
    ZorvikRootView* m_root = nullptr; // owned by the window
    NativeUpdater& m_updater;
    NativeNotifier& m_notifier;
    QTimer* m_updateTimer = nullptr; // silent update checks, from launch on
};
