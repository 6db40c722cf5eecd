#include "core/KeychainStore.h"
#include "core/LocalCache.h"
#include "core/NativeNotifier.h"
#include "core/ZorvikStore.h"
#include "platform/ProcessEnd.h"
#include "platform/SingleInstance.h"
#include "ui/shell/app/StartupProbe.h"
#include "ui/shell/app/ZorvikNativeAppDelegate.h"
#include "ui/shell/workspace/NativeWorkspaceView.h"
#include "update/BundleSwap.h"
#include "update/NativeUpdater.h"

#include <QApplication>
#include <QTimer>

namespace {

// The whole run; the application and everything it owns are gone when this returns.
int runClient(int argc, char* argv[])
{
    QCoreApplication::setOrganizationName(QStringLiteral("Zorvik"));
    QCoreApplication::setApplicationName(QStringLiteral("Zorvik"));
    QGuiApplication::setDesktopFileName(QStringLiteral("zorvik"));
    QApplication app(argc, argv);
    // The old program must not run while an update replaces it; the swap starts the new one.
    if (BundleSwap::isSwapping(QCoreApplication::applicationFilePath()))
        return 1;

    // Links arrive on the command line; a later start hands them to the running one and ends.
    const QStringList urls = SingleInstance::urlsFromArguments(QCoreApplication::arguments());
    SingleInstance instance(SingleInstance::defaultServerPath());
    if (!instance.claim())
        return instance.sendToRunning(urls) ? 0 : 1;

    // The keyring and the snapshot file are read on other threads while the window is built; the store
    // picks the answers up.
    KeychainStore::shared().prefetch({QStringLiteral("session_token"), QStringLiteral("csrf_token")});
    LocalCache::shared().prefetchWorkspace();

    StartupProbe::installIfRequested([] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* workspace = window->findChild<NativeWorkspaceView*>();
                workspace && workspace->isVisible())
                return true;
        }
        return false;
    });
    ZorvikNativeAppDelegate delegate([]() -> ZorvikStore& { return ZorvikStore::shared(); },
                                     NativeUpdater::shared(), NativeNotifier::shared());
    delegate.listenForLaterLaunches(instance);
    QTimer::singleShot(0, &delegate, [&delegate, urls] {
        delegate.applicationDidFinishLaunching();
        delegate.openUrls(urls);
    });
    return app.exec();
}

} // namespace

int main(int argc, char* argv[])
{
    ProcessEnd::endProcess(runClient(argc, argv));
}
