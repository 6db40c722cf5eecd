/*
 * Checks a ZIP release archive's central directory against the bundle layout and the signed file
 * list, and writes the signed files out. isPlainBundle, signatureEntry, fits and holdsExactly read
 * only the directory. unpack creates the bundle folder under the work folder, then its subfolders
 * and each file through descriptors relative to it, hashing each file's bytes as they are written.
 * Every creation uses mkdirat or O_EXCL with O_NOFOLLOW, so an existing name, including a symbolic
 * link, makes it fail rather than be reused.
 */
#include "ArchiveUnpacker.h"

#include "FileHandle.h"
#include "ZipEntryReader.h"
#include "ZipFields.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSet>
#include <QStorageInfo>

#include <cerrno>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Result = ArchiveUnpacker::Result;

// Subfolders end at rwxr-xr-x; the bundle folder is created owner-only and widened to this mode
// only after every file and the signature are in place.
constexpr mode_t folderMode = 0755;

struct BundleName
{
    QByteArray path; // inside the bundle; empty for the bundle folder itself
    // True for an archive name ending in '/' and for the bundle folder entry itself.
    bool folder = false;
};

// An archive name as a path inside the bundle; none for a name outside it or not a bundle path.
std::optional<BundleName> inBundle(const QByteArray& name)
{
    const QByteArray top = QByteArray(ArchiveUnpacker::bundleName) + '/';
    if (!name.startsWith(top))
        return std::nullopt;
    // Example: "Zorvik.app/lib/x" gives path "lib/x", "Zorvik.app/lib/" gives folder "lib", and
    // "Zorvik.app/" gives the folder with an empty path.
    BundleName inside{name.sliced(top.size()), false};
    inside.folder = inside.path.isEmpty() || inside.path.endsWith('/');
    if (inside.folder && !inside.path.isEmpty())
        inside.path.chop(1);
    // The bundle folder itself skips the path check, which would refuse its empty path.
    if (!inside.path.isEmpty() && !BundleSignature::isBundlePath(inside.path))
        return std::nullopt;
    return inside;
}

// The folders between the bundle and each file, parents first.
QList<QByteArray> foldersOf(const QByteArray& path)
{
    QList<QByteArray> folders;
    // Example: "a/b/c" yields "a" then "a/b"; a path without a slash yields no folders.
    for (qsizetype slash = path.indexOf('/'); slash >= 0; slash = path.indexOf('/', slash + 1))
        folders.append(path.first(slash));
    return folders;
}

bool writeAll(int file, const char* data, qint64 size)
{
    // Loops because write may take fewer bytes than asked; an interrupted call is retried, and any
    // other error or a zero-byte write counts as failure.
    while (size > 0) {
        const ssize_t n = ::write(file, data, size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

// Creates the file, fills it from the archive entry and gives it its mode once its content proved
// to be the signed one.
Result writeFile(int archive, const ZipDirectory& directory, const ZipDirectory::Entry& entry, int bundle,
                 const QByteArray& path, const BundleSignature::SignedFile& signedFile,
                 const std::atomic<bool>& cancel)
{
    // The file starts readable and writable by its owner only, until its content has matched the
    // signed hash.
    FileHandle file(openat(bundle, path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                           S_IRUSR | S_IWUSR));
    if (file.get() < 0)
        return Result::writeFailed;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    qint64 written = 0;
    // signedFile.size is the most the reader may deliver; more gives tooLong, which maps to
    // notSigned.
    const ZipEntryReader::Result read = ZipEntryReader::read(
        archive, directory, entry, signedFile.size,
        [&](const char* data, qint64 size) {
            // Each chunk is hashed and counted as it is handed to the file, so the check below
            // covers exactly the bytes written.
            hash.addData(QByteArrayView(data, size));
            written += size;
            return writeAll(file.get(), data, size);
        },
        cancel);
    switch (read) {
    case ZipEntryReader::Result::read:
        break;
    case ZipEntryReader::Result::tooLong:
        return Result::notSigned;
    case ZipEntryReader::Result::sinkFailed:
        return Result::writeFailed;
    case ZipEntryReader::Result::cancelled:
        return Result::cancelled;
    case ZipEntryReader::Result::refused:
        return Result::refused;
    }
    // A short entry or a different hash rejects the file, which keeps its owner-only mode.
    if (written != signedFile.size || hash.result().toHex() != signedFile.sha256)
        return Result::notSigned;
    // The signed mode is applied only now; close is checked because a failed close can mean the
    // last writes did not reach the disk.
    if (fchmod(file.get(), signedFile.executable ? 0755 : 0644) != 0 || !file.close())
        return Result::writeFailed;
    return Result::unpacked;
}

} // namespace

// The sums are quint64, so many entries cannot overflow them. The archive's own size bounds the
// packed total, and the unpacked total is capped at that size times maxRatio and at maxBytes.
// Example: a 10 MB archive with maxRatio 50 may declare at most 500 MB unpacked.
bool ArchiveUnpacker::isPlainBundle(const ZipDirectory& directory, const UnpackLimits& limits)
{
    // An empty archive unpacks to nothing: no bundle, not a bundle without a signature.
    if (directory.entries.isEmpty())
        return false;
    QSet<QByteArray> names;
    quint64 packed = 0;
    quint64 unpacked = 0;
    for (const ZipDirectory::Entry& entry : directory.entries) {
        const std::optional<BundleName> name = inBundle(entry.path);
        // Refuses a name outside the bundle, a method or flags zipPlainEntry rejects, a folder
        // that declares content, or a repeated name.
        if (!name || !zipPlainEntry(entry.method, entry.flags) || (name->folder && entry.unpackedSize != 0) ||
            names.contains(entry.path))
            return false;
        if (entry.unixMode) {
            const quint32 type = *entry.unixMode & S_IFMT;
            // A recorded type must be a directory for folder entries and a regular file for
            // others, so links and devices are refused; a mode without type bits passes.
            if (type != 0 && type != (name->folder ? quint32(S_IFDIR) : quint32(S_IFREG)))
                return false;
        }
        names.insert(entry.path);
        packed += entry.packedSize;
        unpacked += entry.unpackedSize;
    }
    const quint64 size = quint64(directory.fileSize);
    return packed <= size && unpacked <= quint64(limits.maxBytes) &&
           unpacked <= size * quint64(limits.maxRatio);
}

const ZipDirectory::Entry* ArchiveUnpacker::signatureEntry(const ZipDirectory& directory)
{
    // Matches exactly "Zorvik.app/SIGNATURE"; the first such entry wins, and isPlainBundle already
    // refuses a repeated name.
    const QByteArray name = QByteArray(bundleName) + '/' + BundleSignature::fileName;
    for (const ZipDirectory::Entry& entry : directory.entries) {
        if (entry.path == name)
            return &entry;
    }
    return nullptr;
}

bool ArchiveUnpacker::fits(const BundleSignature::FileList& files, const ZipDirectory& directory,
                           const QString& folder, const UnpackLimits& limits)
{
    qint64 total = 0;
    for (const BundleSignature::SignedFile& file : files) {
        // Comparing with maxBytes - total instead of adding first keeps total from overflowing on
        // huge signed sizes.
        if (file.size > limits.maxBytes - total)
            return false;
        total += file.size;
    }
    const QStorageInfo disk(folder);
    // Uses the signed total rather than the declared sizes. Free space must cover it after
    // keepFreeBytes is reserved, and an invalid storage info fails.
    return total <= directory.fileSize * limits.maxRatio && disk.isValid() &&
           disk.bytesAvailable() - limits.keepFreeBytes >= total;
}

bool ArchiveUnpacker::holdsExactly(const ZipDirectory& directory, const BundleSignature::FileList& files)
{
    // A folder entry is accepted only when some signed file lies below it.
    QSet<QByteArray> folders;
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        for (const QByteArray& folder : foldersOf(it.key()))
            folders.insert(folder);
    }
    qsizetype met = 0;
    for (const ZipDirectory::Entry& entry : directory.entries) {
        const std::optional<BundleName> name = inBundle(entry.path);
        if (!name)
            return false;
        if (name->folder) {
            if (!name->path.isEmpty() && !folders.contains(name->path))
                return false;
            continue;
        }
        if (name->path == BundleSignature::fileName)
            continue;
        const auto file = files.constFind(name->path);
        if (file == files.cend() || entry.unpackedSize != file->size ||
            (entry.unixMode && bool(*entry.unixMode & S_IXUSR) != file->executable))
            return false;
        ++met; // names are unique in a plain bundle
    }
    // Each counted entry matched a distinct signed file, so equal counts mean none is missing.
    return met == files.size();
}

ArchiveUnpacker::Result ArchiveUnpacker::unpack(int archive, const ZipDirectory& directory,
                                                const BundleSignature::FileList& files,
                                                const QByteArray& signatureFile, const QString& folder,
                                                const std::atomic<bool>& cancel)
{
    // Later steps work relative to this opened descriptor, so the writes stay inside the folder
    // opened here; O_NOFOLLOW refuses a symbolic link as its last component.
    const FileHandle work(
        open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    // mkdirat fails when the bundle folder already exists, so unpack never writes into an existing
    // bundle.
    if (work.get() < 0 || mkdirat(work.get(), bundleName, S_IRWXU) != 0)
        return Result::writeFailed;
    const FileHandle bundle(openat(work.get(), bundleName, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (bundle.get() < 0)
        return Result::writeFailed;

    // Folders made so far, since files share parents and mkdirat on an existing folder would fail.
    QSet<QByteArray> made;
    for (const ZipDirectory::Entry& entry : directory.entries) {
        const std::optional<BundleName> name = inBundle(entry.path);
        // Folders come from the file paths, and the signature's bytes come from signatureFile, so
        // both entry kinds are skipped here.
        if (!name || name->folder || name->path == BundleSignature::fileName)
            continue;
        const auto signedFile = files.constFind(name->path);
        if (signedFile == files.cend())
            return Result::notSigned;
        for (const QByteArray& path : foldersOf(name->path)) {
            if (made.contains(path))
                continue;
            // fchmodat follows mkdirat because mkdirat's mode is reduced by the umask.
            if (mkdirat(bundle.get(), path.constData(), folderMode) != 0 ||
                fchmodat(bundle.get(), path.constData(), folderMode, 0) != 0)
                return Result::writeFailed;
            made.insert(path);
        }
        const Result written =
            writeFile(archive, directory, entry, bundle.get(), name->path, *signedFile, cancel);
        if (written != Result::unpacked)
            return written;
    }

    // The signature is written only after every file has passed its hash check.
    FileHandle signature(openat(bundle.get(), BundleSignature::fileName,
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR));
    if (signature.get() < 0 || !writeAll(signature.get(), signatureFile.constData(), signatureFile.size()) ||
        fchmod(signature.get(), 0644) != 0 || !signature.close() || fchmod(bundle.get(), folderMode) != 0)
        return Result::writeFailed;
    return Result::unpacked;
}
