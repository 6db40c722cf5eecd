#include "UpdateStaging.h"

#include "BundleSignature.h"

#include <QDir>
#include <QFileInfo>
#include <QUuid>

#include <unistd.h>

namespace {

const QString workFolderPrefix = QStringLiteral("zorvik_upd_");

} // namespace

std::optional<QString> UpdateStaging::createWorkFolder(const QString& temporaryFolder)
{
    const QString name = workFolderPrefix + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    const QString workFolder = QDir(temporaryFolder).filePath(name);
    // Owner only, and never an existing folder: nobody else may change the files between their
    // verification and the swap.
    if (!QDir().mkpath(temporaryFolder) ||
        !QDir().mkdir(workFolder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        return std::nullopt;
    return workFolder;
}

QString UpdateStaging::archivePath(const QString& workFolder)
{
    return workFolder + QStringLiteral("/Zorvik.zip");
}

QString UpdateStaging::newBundle(const QString& workFolder)
{
    return workFolder + QStringLiteral("/Zorvik.app");
}

UpdateStaging::Outcome UpdateStaging::run(const QString& workFolder, const QString& publicKeyBase64,
                                          qint64 versionCode, const UnpackLimits& limits)
{
    switch (ArchiveUnpacker::unpack(archivePath(workFolder), workFolder, limits)) {
    case ArchiveUnpacker::Result::writeFailed:
        return Outcome::writeFailed;
    case ArchiveUnpacker::Result::refused:
        return Outcome::unpackFailed;
    case ArchiveUnpacker::Result::unpacked:
        break;
    }
    const QFileInfo bundle(newBundle(workFolder));
    // The swap starts this file; a bundle without it would leave nothing that runs.
    const QFileInfo program(newBundle(workFolder) + QStringLiteral("/zorvik"));
    if (bundle.isSymLink() || !bundle.isDir() || program.isSymLink() || !program.isFile() ||
        !program.permissions().testFlag(QFileDevice::ExeOwner))
        return Outcome::unpackFailed;
    if (!BundleSignature::verify(bundle.filePath(), publicKeyBase64, versionCode))
        return Outcome::signatureInvalid;
    return Outcome::staged;
}

void UpdateStaging::removeOtherWorkFolders(const QString& temporaryFolder, const QString& keep)
{
    const QFileInfo kept(keep);
    const QFileInfoList folders =
        QDir(temporaryFolder).entryInfoList({workFolderPrefix + u'*'}, QDir::Dirs | QDir::NoSymLinks);
    for (const QFileInfo& folder : folders) {
        if (folder.ownerId() == geteuid() && folder != kept)
            QDir(folder.filePath()).removeRecursively();
    }
}
