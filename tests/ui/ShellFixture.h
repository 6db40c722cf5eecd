#pragma once
// The application as main() starts it, for the shell tests: a delegate over a store of the local
// test server, with an updater of the test server's release shelf and a notifier that posts nothing.
#include "../update/UpdaterFixture.h"
#include "ViewFixture.h"
#include "core/NativeNotifier.h"
#include "ui/shell/app/ZorvikMainWindow.h"
#include "ui/shell/app/ZorvikNativeAppDelegate.h"

#include <QSettings>

#include <memory>

namespace zorvik::test {

class ShellFixture
{
protected:
    void setUpShell()
    {
        m_fixture = std::make_unique<ViewFixture>();
        m_releases = std::make_unique<UpdaterFixture>(m_fixture->server);
        m_updater = m_releases->makeUpdater();
        QSettings().remove(ZorvikMainWindow::frameSettingsKey());
    }
    // The delegate goes before the store it shows, the store before the services it uses.
    void tearDownShell()
    {
        m_delegate.reset();
        m_store.reset();
        m_updater.reset();
        m_releases.reset();
        m_fixture.reset();
    }
    // Launches the delegate over m_store, as the application does once it has started.
    void startDelegate()
    {
        m_delegate = std::make_unique<ZorvikNativeAppDelegate>(*m_store, *m_updater, m_notifier);
        m_delegate->applicationDidFinishLaunching();
    }

    std::unique_ptr<ViewFixture> m_fixture;
    std::unique_ptr<UpdaterFixture> m_releases;
    std::unique_ptr<NativeUpdater> m_updater;
    NativeNotifier m_notifier{[] { return true; }};
    std::unique_ptr<ZorvikStore> m_store;
    std::unique_ptr<ZorvikNativeAppDelegate> m_delegate;
};

} // namespace zorvik::test
