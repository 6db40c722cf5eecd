#pragma once

#include "ArchiveUnpacker.h"

#include <QString>
#include <QtGlobal>

#include <atomic>
#include <optional>

// One installation's work on disk: a private work folder that the download is written into, then
// the archive's signature verified and only then the signed bundle written out of it. Blocking: the
// updater runs it off the main thread.
struct UpdateStaging
{
    enum class Outcome
    {
        staged,
        writeFailed,
        unpackFailed,
        signatureInvalid,
        cancelled
    };

    // "zorvik_upd_<UUID>" under the temporary folder, owner only; none when it cannot be made.
    static std::optional<QString> createWorkFolder(const QString& temporaryFolder);
    static QString archivePath(const QString& workFolder); // workFolder + "/Zorvik.zip"
    static QString newBundle(const QString& workFolder);   // workFolder + "/Zorvik.app"

    // Reads the archive's directory and its "SIGNATURE" first; only when that verifies for
    // `versionCode` and the archive holds exactly the signed files are they written. Whatever was
    // written before a failure stays. Stops soon after `cancel` is set.
    static Outcome run(const QString& workFolder, const QString& publicKeyBase64, qint64 versionCode,
                       const UnpackLimits& limits, const std::atomic<bool>& cancel);

    // Removes this user's work folders in the temporary folder but `keep`, left by earlier runs.
    static void removeOtherWorkFolders(const QString& temporaryFolder, const QString& keep);
};
