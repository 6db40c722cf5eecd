#pragma once

#include "ArchiveUnpacker.h"

#include <QString>
#include <QtGlobal>

#include <optional>

// One installation's work on disk: a private work folder that the download is written into, then
// unpacked, the program checked and the bundle's signature verified. Blocking: the updater runs the
// unpacking off the main thread.
struct UpdateStaging
{
    enum class Outcome
    {
        staged,
        writeFailed,
        unpackFailed,
        signatureInvalid
    };

    // "zorvik_upd_<UUID>" under the temporary folder, owner only; none when it cannot be made.
    static std::optional<QString> createWorkFolder(const QString& temporaryFolder);
    static QString archivePath(const QString& workFolder); // workFolder + "/Zorvik.zip"
    static QString newBundle(const QString& workFolder);   // workFolder + "/Zorvik.app"

    // Unpacks the archive in the work folder and verifies the bundle it yields for `versionCode`.
    static Outcome run(const QString& workFolder, const QString& publicKeyBase64, qint64 versionCode,
                       const UnpackLimits& limits);

    // Removes this user's work folders in the temporary folder but `keep`, left by earlier runs.
    static void removeOtherWorkFolders(const QString& temporaryFolder, const QString& keep);
};
