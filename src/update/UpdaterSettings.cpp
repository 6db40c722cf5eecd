/*
 * Fills the updater's settings from compile-time build constants and the running process, choosing
 * the "macos" or "linux" release entry by build platform and ending the program through a hook
 * that quits the Qt application.
 */
#include "UpdaterSettings.h"

#include <ZorvikBuildConstants.h>

#include <QCoreApplication>
#include <QDir>

UpdaterSettings UpdaterSettings::fromBuild()
{
    UpdaterSettings settings;
    settings.apiBase = QStringLiteral(ZORVIK_API_BASE);
    settings.version = QStringLiteral(ZORVIK_VERSION);
    settings.versionCode = ZORVIK_VERSION_CODE;
    settings.publicKey = QStringLiteral(ZORVIK_UPDATE_PUBLIC_KEY);
#ifdef Q_OS_MACOS
    settings.platformKey = QStringLiteral("macos");
#else
    settings.platformKey = QStringLiteral("linux");
#endif
    settings.temporaryFolder = QDir::tempPath();
    settings.programPath = QCoreApplication::applicationFilePath();
    settings.processId = QCoreApplication::applicationPid();
    // QCoreApplication::quit asks the event loop to exit rather than ending the process at once.
    settings.terminate = [] { QCoreApplication::quit(); };
    return settings;
}
