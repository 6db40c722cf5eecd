#pragma once

#include <QByteArray>
#include <QString>

// One installation's work on disk, after the download checked out: a private work folder, the
// archive written into it, unpacked, and the bundle's signature verified. Blocking: the updater runs
// it off the main thread.
struct UpdateStaging
{
    enum class Outcome
    {
        staged,
        writeFailed,
        unpackFailed,
        signatureInvalid
    };

    Outcome outcome = Outcome::writeFailed;
    QString workFolder; // "zorvik_upd_<UUID>" under the temporary folder, once created
    QString newBundle;  // workFolder + "/Zorvik.app"

    static UpdateStaging run(const QString& temporaryFolder, const QByteArray& archive,
                             const QString& publicKeyBase64);
};
