#include "ArchiveUnpacker.h"

#include <QFile>
#include <QFileInfo>

#include <archive.h>
#include <archive_entry.h>

#include <memory>

namespace {

struct ReaderFree
{
    void operator()(archive* a) const { archive_read_free(a); }
};
struct WriterFree
{
    void operator()(archive* a) const { archive_write_free(a); }
};

bool copyData(archive* reader, archive* writer)
{
    const void* block = nullptr;
    size_t size = 0;
    la_int64_t offset = 0;
    for (;;) {
        const int status = archive_read_data_block(reader, &block, &size, &offset);
        if (status == ARCHIVE_EOF)
            return true;
        if (status < ARCHIVE_WARN)
            return false;
        if (archive_write_data_block(writer, block, size, offset) < ARCHIVE_WARN)
            return false;
    }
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

bool ArchiveUnpacker::unpack(const QString& archivePath, const QString& folder)
{
    std::unique_ptr<archive, ReaderFree> reader(archive_read_new());
    std::unique_ptr<archive, WriterFree> writer(archive_write_disk_new());
    if (!reader || !writer)
        return false;
    archive_read_support_format_zip(reader.get());
    // Besides the checks below, libarchive itself refuses ".." steps and writing through a link;
    // permissions keep the umask and never gain set-id bits. Entries are given full paths below the
    // folder, so absolute paths are checked here rather than by libarchive.
    archive_write_disk_set_options(writer.get(), ARCHIVE_EXTRACT_TIME | ARCHIVE_EXTRACT_SECURE_SYMLINKS |
                                                     ARCHIVE_EXTRACT_SECURE_NODOTDOT);
    const QByteArray archiveName = QFile::encodeName(archivePath);
    if (archive_read_open_filename(reader.get(), archiveName.constData(), 64 * 1024) != ARCHIVE_OK)
        return false;

    // Without links on the way: the link check looks at every step of the full path.
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    if (canonicalFolder.isEmpty())
        return false;
    const QByteArray base = QFile::encodeName(canonicalFolder) + '/';
    archive_entry* entry = nullptr;
    for (;;) {
        const int status = archive_read_next_header(reader.get(), &entry);
        if (status == ARCHIVE_EOF)
            break;
        if (status < ARCHIVE_WARN)
            return false;
        const char* name = archive_entry_pathname(entry);
        if (!name)
            return false;
        const QByteArray path(name);
        const mode_t type = archive_entry_filetype(entry);
        if (!isContainedPath(path) || (type != AE_IFREG && type != AE_IFDIR) ||
            archive_entry_symlink(entry) || archive_entry_hardlink(entry))
            return false;
        const QByteArray target = base + path;
        archive_entry_copy_pathname(entry, target.constData());
        if (archive_write_header(writer.get(), entry) < ARCHIVE_WARN)
            return false;
        if (type == AE_IFREG && !copyData(reader.get(), writer.get()))
            return false;
        if (archive_write_finish_entry(writer.get()) < ARCHIVE_WARN)
            return false;
    }
    return archive_write_close(writer.get()) >= ARCHIVE_WARN;
}
