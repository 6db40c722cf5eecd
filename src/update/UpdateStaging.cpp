#include "UpdateStaging.h"

#include "ArchiveUnpacker.h"
#include "BundleSignature.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QUuid>

UpdateStaging UpdateStaging::run(const QString& temporaryFolder, const QByteArray& archive,
                                 const QString& publicKeyBase64)
{
    UpdateStaging staging;
    const QString name =
        QStringLiteral("zorvik_upd_") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    const QString workFolder = QDir(temporaryFolder).filePath(name);
    // Owner only, and never an existing folder: nobody else may change the files between their
    // verification and the swap.
    if (!QDir().mkpath(temporaryFolder) ||
        !QDir().mkdir(workFolder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        return staging;
    staging.workFolder = workFolder;

    QSaveFile zip(workFolder + QStringLiteral("/Zorvik.zip"));
    if (!zip.open(QIODevice::WriteOnly) || zip.write(archive) != archive.size() || !zip.commit())
        return staging;

    staging.newBundle = workFolder + QStringLiteral("/Zorvik.app");
    const bool unpacked = ArchiveUnpacker::unpack(zip.fileName(), workFolder);
    const QFileInfo bundle(staging.newBundle);
    if (!unpacked || bundle.isSymLink() || !bundle.isDir()) {
        staging.outcome = Outcome::unpackFailed;
        return staging;
    }
    if (!BundleSignature::verify(staging.newBundle, publicKeyBase64)) {
        staging.outcome = Outcome::signatureInvalid;
        return staging;
    }
    staging.outcome = Outcome::staged;
    return staging;
}
