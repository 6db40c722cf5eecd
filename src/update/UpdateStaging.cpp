/*
 * Prepares one installation on disk. createWorkFolder makes a fresh owner-only folder, the
 * download lands at archivePath inside it, and run checks the archive before writing the bundle to
 * newBundle. run keeps a fixed order: the directory and its limits first, then the signature entry
 * read into memory and verified, then the signed list held against the archive, and only then
 * unpacking. Each failure maps to an Outcome. removeOtherWorkFolders clears folders of earlier
 * runs that share the name prefix.
 */
#include "UpdateStaging.h"

#include "BundleSignature.h"
#include "FileHandle.h"
#include "FolderRemoval.h"
#include "ZipEntryReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <fcntl.h>
#include <unistd.h>

namespace {

const QString workFolderPrefix = QStringLiteral("zorvik_upd_");

} // namespace

std::optional<QString> UpdateStaging::createWorkFolder(const QString& temporaryFolder)
{
    // A random UUID makes each name new, so the mkdir below fails rather than reusing a folder
    // that is already there.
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
    return workFolder + u'/' + QLatin1String(ArchiveUnpacker::bundleName);
}

UpdateStaging::Outcome UpdateStaging::run(const QString& workFolder, const QString& publicKeyBase64,
                                          qint64 versionCode, const UnpackLimits& limits,
                                          const std::atomic<bool>& cancel)
{
    // Nothing is written before the signature and the list it signs are known: the archive is judged
    // by its directory, its "SIGNATURE" is read into memory and verified, and the directory held
    // against the list.
    const int longestName = int(qstrlen(ArchiveUnpacker::bundleName)) + 2 + BundleSignature::maxPathBytes;
    const std::optional<ZipDirectory> directory =
        ZipDirectory::read(archivePath(workFolder), limits.maxEntries, longestName);
    if (!directory || !ArchiveUnpacker::isPlainBundle(*directory, limits))
        return Outcome::unpackFailed;
    const ZipDirectory::Entry* signatureEntry = ArchiveUnpacker::signatureEntry(*directory);
    // The declared size is checked before anything is read, so an oversized signature entry is
    // never inflated.
    if (!signatureEntry || signatureEntry->unpackedSize > BundleSignature::maxFileBytes)
        return Outcome::signatureInvalid;
    // One descriptor, opened without following a link, serves both the signature read and the
    // unpacking, so both read the same file.
    const FileHandle archive(
        open(QFile::encodeName(archivePath(workFolder)).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (archive.get() < 0)
        return Outcome::writeFailed;
    QByteArray signatureFile;
    switch (ZipEntryReader::read(
        archive.get(), *directory, *signatureEntry, BundleSignature::maxFileBytes,
        [&](const char* data, qint64 size) {
            signatureFile.append(data, size);
            return true;
        },
        cancel)) {
    case ZipEntryReader::Result::read:
        break;
    // A signature file past the bound is a signature fault, while a refused entry or a failed sink
    // counts as a broken archive.
    case ZipEntryReader::Result::tooLong:
        return Outcome::signatureInvalid;
    case ZipEntryReader::Result::cancelled:
        return Outcome::cancelled;
    case ZipEntryReader::Result::refused:
    case ZipEntryReader::Result::sinkFailed:
        return Outcome::unpackFailed;
    }
    // The version code goes into verification, so a list signed for another build is refused.
    const std::optional<BundleSignature::FileList> files =
        BundleSignature::verify(signatureFile, publicKeyBase64, versionCode);
    if (!files)
        return Outcome::signatureInvalid;
    // The swap starts this program; a bundle without it would leave nothing that runs.
    const auto program = files->constFind("zorvik");
    // fits is judged on the signed list and the directory, before a single file is written.
    if (program == files->cend() || !program->executable ||
        !ArchiveUnpacker::fits(*files, *directory, workFolder, limits))
        return Outcome::unpackFailed;
    // An archive holding more or fewer entries than the signed list is treated as a signature
    // fault, not an unpack fault.
    if (!ArchiveUnpacker::holdsExactly(*directory, *files))
        return Outcome::signatureInvalid;

    // The verified list and the signature bytes are passed along, so unpacking writes only entries
    // that were signed.
    switch (ArchiveUnpacker::unpack(archive.get(), *directory, *files, signatureFile, workFolder, cancel)) {
    case ArchiveUnpacker::Result::unpacked:
        return Outcome::staged;
    case ArchiveUnpacker::Result::refused:
        return Outcome::unpackFailed;
    case ArchiveUnpacker::Result::notSigned:
        return Outcome::signatureInvalid;
    case ArchiveUnpacker::Result::writeFailed:
        return Outcome::writeFailed;
    case ArchiveUnpacker::Result::cancelled:
        return Outcome::cancelled;
    }
    // Reached only with a Result outside the cases listed above.
    return Outcome::unpackFailed;
}

void UpdateStaging::removeOtherWorkFolders(const QString& temporaryFolder, const QString& keep)
{
    const QFileInfo kept(keep);
    const QFileInfoList folders =
        QDir(temporaryFolder).entryInfoList({workFolderPrefix + u'*'}, QDir::Dirs | QDir::NoSymLinks);
    for (const QFileInfo& folder : folders) {
        // Only folders owned by this effective user are touched, and the folder in use is told
        // apart by QFileInfo comparison.
        if (folder.ownerId() == geteuid() && folder != kept)
            FolderRemoval::remove(folder.filePath());
    }
}
