#pragma once

#include "ArchiveUnpacker.h"

#include <QString>
#include <QtGlobal>

#include <functional>

// Everything the updater needs to know about this build and this process. shared() uses the build
// constants and the running program; tests point it at a loopback server and throwaway folders.
struct UpdaterSettings
{
    QString apiBase; // scheme and host (and port), no trailing slash
    QString version; // shown to the user
    qint64 versionCode = 0;
    QString publicKey;   // base64 of the raw Ed25519 release key; empty: no update ever verifies
    QString platformKey; // the release record's entry for this build: "linux" or "macos"
    QString temporaryFolder;
    QString programPath;             // the running executable; a bundle when it sits directly in "<name>.app"
    qint64 processId = 0;            // the process the swap waits for
    std::function<void()> terminate; // ends the program once the swap has been handed over
    int checkTimeoutMs = 60000;
    int downloadTimeoutMs = 60000; // without progress
    qint64 maxDownloadBytes = qint64(1024) * 1024 * 1024;
    UnpackLimits unpackLimits;
    // The settings file that remembers failed installations; empty: the user's settings.
    QString stateFile;

    static UpdaterSettings fromBuild();
};
