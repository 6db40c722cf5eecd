#include "ArchiveUnpacker.h"

#include "ZipDirectory.h"

#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <archive.h>
#include <archive_entry.h>

#include <cerrno>
#include <memory>

namespace {

using Result = ArchiveUnpacker::Result;

struct ReaderFree
{
    void operator()(archive* a) const { archive_read_free(a); }
};
struct WriterFree
{
    void operator()(archive* a) const { archive_write_free(a); }
};

// A failure of the disk, not of the archive.
bool isWriteError(int error)
{
    return error == ENOSPC || error == EDQUOT || error == EFBIG || error == EIO || error == EROFS ||
           error == EACCES || error == EPERM;
}

Result writerFailure(archive* writer)
{
    return isWriteError(archive_errno(writer)) ? Result::writeFailed : Result::refused;
}

// Copies one entry's data, never more than it declared and than what is left of the total. A
// write that comes back with anything but OK lost data, so it fails the unpacking.
Result copyData(archive* reader, archive* writer, qint64 declared, qint64& budget)
{
    const void* block = nullptr;
    size_t size = 0;
    la_int64_t offset = 0;
    for (;;) {
        const int status = archive_read_data_block(reader, &block, &size, &offset);
        if (status == ARCHIVE_EOF)
            return Result::unpacked;
        if (status < ARCHIVE_WARN)
            return Result::refused;
        const qint64 end = qint64(offset) + qint64(size);
        if (end > declared || qint64(size) > budget)
            return Result::refused;
        budget -= qint64(size);
        if (archive_write_data_block(writer, block, size, offset) != ARCHIVE_OK)
            return Result::writeFailed;
    }
}

// The archive as its directory describes it, against the limits and the free space.
bool withinLimits(const QString& archivePath, const QString& folder, const UnpackLimits& limits,
                  qint64& declaredTotal)
{
    const std::optional<ZipDirectory> directory = ZipDirectory::read(archivePath);
    if (!directory || !directory->hasOnlyPlainTypes() || directory->entries.size() > limits.maxEntries)
        return false;
    const quint64 total = directory->unpackedTotal();
    const qint64 archiveSize = QFileInfo(archivePath).size();
    if (total > quint64(limits.maxBytes) || total > quint64(archiveSize) * quint64(limits.maxRatio))
        return false;
    const QStorageInfo disk(folder);
    if (!disk.isValid() || disk.bytesAvailable() - limits.keepFreeBytes < qint64(total))
        return false;
    declaredTotal = qint64(total);
    return true;
}

} // namespace

bool ArchiveUnpacker::isContainedPath(const QByteArray& path)
{
    if (path.isEmpty() || path.startsWith('/'))
        return false;
    for (const QByteArray& step : path.split('/')) {
        if (step == "..")
            return false;
    }
    return true;
}

ArchiveUnpacker::Result ArchiveUnpacker::unpack(const QString& archivePath, const QString& folder,
                                                const UnpackLimits& limits)
{
    qint64 budget = 0;
    if (!withinLimits(archivePath, folder, limits, budget))
        return Result::refused;
    std::unique_ptr<archive, ReaderFree> reader(archive_read_new());
    std::unique_ptr<archive, WriterFree> writer(archive_write_disk_new());
    if (!reader || !writer)
        return Result::refused;
    archive_read_support_format_zip(reader.get());
    // Besides the checks below, libarchive itself refuses ".." steps and writing through a link;
    // permissions keep the umask and never gain set-id bits. Entries are given full paths below the
    // folder, so absolute paths are checked here rather than by libarchive.
    archive_write_disk_set_options(writer.get(), ARCHIVE_EXTRACT_TIME | ARCHIVE_EXTRACT_SECURE_SYMLINKS |
                                                     ARCHIVE_EXTRACT_SECURE_NODOTDOT);
    const QByteArray archiveName = QFile::encodeName(archivePath);
    if (archive_read_open_filename(reader.get(), archiveName.constData(), 64 * 1024) != ARCHIVE_OK)
        return Result::refused;

    // Without links on the way: the link check looks at every step of the full path.
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    if (canonicalFolder.isEmpty())
        return Result::writeFailed;
    const QByteArray base = QFile::encodeName(canonicalFolder) + '/';
    archive_entry* entry = nullptr;
    int entries = 0;
    for (;;) {
        const int status = archive_read_next_header(reader.get(), &entry);
        if (status == ARCHIVE_EOF)
            break;
        if (status < ARCHIVE_WARN || ++entries > limits.maxEntries)
            return Result::refused;
        const char* name = archive_entry_pathname(entry);
        if (!name)
            return Result::refused;
        const QByteArray path(name);
        const mode_t type = archive_entry_filetype(entry);
        if (!isContainedPath(path) || (type != AE_IFREG && type != AE_IFDIR) ||
            archive_entry_symlink(entry) || archive_entry_hardlink(entry))
            return Result::refused;
        const qint64 declared = archive_entry_size_is_set(entry) ? archive_entry_size(entry) : 0;
        const QByteArray target = base + path;
        archive_entry_copy_pathname(entry, target.constData());
        if (archive_write_header(writer.get(), entry) < ARCHIVE_WARN)
            return writerFailure(writer.get());
        if (type == AE_IFREG) {
            const Result copied = copyData(reader.get(), writer.get(), declared, budget);
            if (copied != Result::unpacked)
                return copied;
        }
        if (archive_write_finish_entry(writer.get()) != ARCHIVE_OK)
            return writerFailure(writer.get());
    }
    if (archive_write_close(writer.get()) != ARCHIVE_OK)
        return writerFailure(writer.get());
    return Result::unpacked;
}
