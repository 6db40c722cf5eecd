#include "ZipEntryReader.h"
#include "ZipFields.h"

#include <QByteArray>

#include <archive.h>
#include <archive_entry.h>

#include <cerrno>
#include <memory>

#include <locale.h>
#include <unistd.h>

namespace {

using Result = ZipEntryReader::Result;

constexpr qint64 localHeaderSize = 30;
constexpr quint32 localHeaderSignature = 0x04034b50;
constexpr quint16 lengthAtEndFlag = 0x0008;
constexpr qint64 longestDataDescriptor = 24;
constexpr quint16 zip64Field = 0x0001;
constexpr quint16 storedMethod = 0;
constexpr qint64 blockBytes = 64 * 1024;

// False when the file ends before `size` bytes or a read fails.
bool readFully(int file, char* data, qint64 offset, qint64 size)
{
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::pread(file, data + done, size_t(size - done), off_t(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

QByteArray readAt(int file, qint64 offset, qint64 size)
{
    QByteArray data(size, Qt::Uninitialized);
    return readFully(file, data.data(), offset, size) ? data : QByteArray();
}

// Stored data as it lies, from `start` to `end`, in blocks.
Result readStored(int file, qint64 start, qint64 end, qint64 maxBytes, const ZipEntryReader::Sink& sink,
                  const std::atomic<bool>& cancel)
{
    if (end - start > maxBytes)
        return Result::tooLong;
    QByteArray block(blockBytes, Qt::Uninitialized);
    for (qint64 at = start; at < end;) {
        if (cancel.load(std::memory_order_relaxed))
            return Result::cancelled;
        const qint64 size = qMin(blockBytes, end - at);
        if (!readFully(file, block.data(), at, size))
            return Result::refused;
        if (!sink(block.constData(), size))
            return Result::sinkFailed;
        at += size;
    }
    return Result::read;
}

bool hasZip64Field(const QByteArray& extra)
{
    qint64 at = 0;
    while (at + 4 <= extra.size()) {
        if (zipU16(extra, at) == zip64Field)
            return true;
        at += 4 + zipU16(extra, at + 2);
    }
    return false;
}

// The part of the file libarchive sees: one entry, from its local header to the end of its data.
struct Window
{
    int file = -1;
    qint64 position = 0;
    qint64 end = 0;
    QByteArray buffer = QByteArray(blockBytes, Qt::Uninitialized);
};

la_ssize_t readWindow(archive* reader, void* data, const void** block)
{
    auto* window = static_cast<Window*>(data);
    const qint64 wanted = qMin(qint64(window->buffer.size()), window->end - window->position);
    if (wanted <= 0)
        return 0;
    for (;;) {
        const ssize_t n =
            ::pread(window->file, window->buffer.data(), size_t(wanted), off_t(window->position));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            archive_set_error(reader, errno, "read failed");
            return ARCHIVE_FATAL;
        }
        window->position += n;
        *block = window->buffer.constData();
        return n;
    }
}

struct ReaderFree
{
    void operator()(archive* a) const { archive_read_free(a); }
};

// libarchive converts a name flagged as UTF-8 to the charset of the thread's locale and warns where
// it cannot: in the "C" locale, at every non-ASCII name. The names were compared byte for byte
// before; under a UTF-8 locale for this thread, whatever the program's, a warning keeps meaning a
// fault of the entry.
class Utf8Locale
{
public:
    Utf8Locale() : m_locale(newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(nullptr)))
    {
        if (m_locale)
            m_previous = uselocale(m_locale);
    }
    ~Utf8Locale()
    {
        if (m_locale) {
            uselocale(m_previous);
            freelocale(m_locale);
        }
    }
    Utf8Locale(const Utf8Locale&) = delete;
    Utf8Locale& operator=(const Utf8Locale&) = delete;

private:
    locale_t m_locale;
    locale_t m_previous = nullptr;
};

} // namespace

ZipEntryReader::Result ZipEntryReader::read(int file, const ZipDirectory& directory,
                                            const ZipDirectory::Entry& entry, qint64 maxBytes,
                                            const Sink& sink, const std::atomic<bool>& cancel)
{
    // The local header is judged here, before libarchive reads it: its method decides which
    // decompressor starts, its sizes and its ZIP64 field how much libarchive would read.
    const qint64 at = entry.localHeaderOffset;
    if (at + localHeaderSize > directory.directoryOffset)
        return Result::refused;
    const QByteArray header = readAt(file, at, localHeaderSize);
    if (header.size() != localHeaderSize || zipU32(header, 0) != localHeaderSignature)
        return Result::refused;
    const quint16 flags = zipU16(header, 6);
    const quint16 method = zipU16(header, 8);
    const qint64 nameSize = zipU16(header, 26);
    const qint64 extraSize = zipU16(header, 28);
    const qint64 dataStart = at + localHeaderSize + nameSize + extraSize;
    const qint64 dataEnd = dataStart + entry.packedSize;
    if (!zipPlainEntry(method, flags) || !zipPlainEntry(entry.method, entry.flags) ||
        method != entry.method || dataEnd > directory.directoryOffset ||
        (method == storedMethod && entry.packedSize != entry.unpackedSize))
        return Result::refused;
    if (!(flags & lengthAtEndFlag) &&
        (zipU32(header, 18) != entry.packedSize || zipU32(header, 22) != entry.unpackedSize))
        return Result::refused;
    const QByteArray nameAndExtra = readAt(file, at + localHeaderSize, nameSize + extraSize);
    if (nameAndExtra.size() != nameSize + extraSize || nameAndExtra.first(nameSize) != entry.path ||
        hasZip64Field(nameAndExtra.sliced(nameSize)))
        return Result::refused;
    // libarchive would look for the end of stored data followed by a data descriptor at each of the
    // descriptor's signatures in it, handing the data over a few bytes at a time; the central record
    // gives where it ends.
    if (method == storedMethod)
        return readStored(file, dataStart, dataEnd, maxBytes, sink, cancel);

    const Utf8Locale locale; // outlives the reader
    Window window;
    window.file = file;
    window.position = at;
    // libarchive looks for the longest data descriptor after the data, also where a shorter one ends
    // the entry right before the central directory.
    window.end = qMin(directory.fileSize, dataEnd + ((flags & lengthAtEndFlag) ? longestDataDescriptor : 0));
    std::unique_ptr<archive, ReaderFree> reader(archive_read_new());
    if (!reader || archive_read_support_format_zip_streamable(reader.get()) != ARCHIVE_OK ||
        archive_read_open(reader.get(), &window, nullptr, readWindow, nullptr) != ARCHIVE_OK)
        return Result::refused;
    archive_entry* localEntry = nullptr;
    // Any warning (a name it could not convert, a bad checksum) ends the reading.
    if (archive_read_next_header(reader.get(), &localEntry) != ARCHIVE_OK)
        return Result::refused;

    qint64 delivered = 0;
    for (;;) {
        if (cancel.load(std::memory_order_relaxed))
            return Result::cancelled;
        const void* block = nullptr;
        size_t size = 0;
        la_int64_t offset = 0;
        const int status = archive_read_data_block(reader.get(), &block, &size, &offset);
        if (status == ARCHIVE_EOF)
            return Result::read;
        // A gap in the offsets would be a hole in the file: only contiguous data is taken.
        if (status != ARCHIVE_OK || offset != delivered)
            return Result::refused;
        if (qint64(size) > maxBytes - delivered)
            return Result::tooLong;
        delivered += qint64(size);
        if (size > 0 && !sink(static_cast<const char*>(block), qint64(size)))
            return Result::sinkFailed;
    }
}
