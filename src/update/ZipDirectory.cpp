/*
 * Finds a ZIP file's end record by scanning back through its tail, then checks that it describes
 * one disk, no ZIP64 fields and a directory ending exactly where the end record begins. After that
 * it reads each central record's fixed header and name in turn, seeking past extra fields and
 * comments, and returns nullopt at any disagreement.
 */
#include "ZipDirectory.h"
#include "ZipFields.h"

#include <QFile>

namespace {

constexpr qint64 endRecordSize = 22;
constexpr qint64 maxCommentSize = 0xffff;
constexpr qint64 entryHeaderSize = 46;
constexpr quint32 endRecordSignature = 0x06054b50;
constexpr quint32 entryHeaderSignature = 0x02014b50;
constexpr int unixHost = 3;

} // namespace

std::optional<ZipDirectory> ZipDirectory::read(const QString& zipPath, int maxEntries, int maxPathBytes)
{
    QFile file(zipPath);
    if (!file.open(QIODevice::ReadOnly) || file.size() < endRecordSize)
        return std::nullopt;
    // The end record is 22 bytes plus a comment of at most 65535, so its signature lies within the
    // last 65557 bytes; a 100-byte file reads all 100.
    const qint64 tailSize = qMin(file.size(), endRecordSize + maxCommentSize);
    if (!file.seek(file.size() - tailSize))
        return std::nullopt;
    const QByteArray tail = file.read(tailSize);
    if (tail.size() != tailSize)
        return std::nullopt;
    // The record starts at least 22 bytes before the end, and scanning back from there stops at
    // the nearest signature.
    qint64 end = tailSize - endRecordSize;
    while (end >= 0 && zipU32(tail, end) != endRecordSignature)
        --end;
    if (end < 0)
        return std::nullopt;
    // This turns the tail position into a file offset: a 1000-byte file without a comment gives
    // tail 1000, end 978, offset 978.
    const qint64 endRecordOffset = file.size() - tailSize + end;

    const quint16 disk = zipU16(tail, end + 4);
    const quint16 directoryDisk = zipU16(tail, end + 6);
    const quint16 countHere = zipU16(tail, end + 8);
    const quint16 count = zipU16(tail, end + 10);
    const quint32 size = zipU32(tail, end + 12);
    const quint32 offset = zipU32(tail, end + 16);
    // All-ones fields point to a ZIP64 record; a release is one file on one disk.
    if (disk != 0 || directoryDisk != 0 || countHere != count || count == 0xffff || count > maxEntries ||
        size == 0xffffffff || offset == 0xffffffff || qint64(offset) + qint64(size) != endRecordOffset ||
        !file.seek(offset))
        return std::nullopt;

    ZipDirectory directory;
    directory.directoryOffset = offset;
    directory.fileSize = file.size();
    directory.entries.reserve(count);
    qint64 at = 0;
    for (int i = 0; i < count; ++i) {
        // `at` counts the directory bytes consumed so far, so a fixed header that would run past
        // the declared size is refused before it is read.
        if (at + entryHeaderSize > qint64(size))
            return std::nullopt;
        const QByteArray header = file.read(entryHeaderSize);
        if (header.size() != entryHeaderSize || zipU32(header, 0) != entryHeaderSignature)
            return std::nullopt;
        const qint64 nameSize = zipU16(header, 28);
        const qint64 extraSize = zipU16(header, 30);
        const qint64 commentSize = zipU16(header, 32);
        // The name, extra field and comment follow the fixed header, so the next record starts at
        // offset + at.
        at += entryHeaderSize + nameSize + extraSize + commentSize;
        if (nameSize > maxPathBytes || at > qint64(size))
            return std::nullopt;
        Entry entry;
        entry.flags = zipU16(header, 8);
        entry.method = zipU16(header, 10);
        entry.packedSize = zipU32(header, 20);
        entry.unpackedSize = zipU32(header, 24);
        entry.localHeaderOffset = zipU32(header, 42);
        if (entry.packedSize == 0xffffffff || entry.unpackedSize == 0xffffffff ||
            entry.localHeaderOffset == 0xffffffff)
            return std::nullopt;
        // The high byte of "version made by" names the host system; for Unix, the upper 16 bits of
        // the external attributes hold the mode.
        if (zipU16(header, 4) >> 8 == unixHost)
            entry.unixMode = zipU32(header, 38) >> 16;
        entry.path = file.read(nameSize);
        if (entry.path.size() != nameSize || !file.seek(offset + at))
            return std::nullopt;
        directory.entries.append(entry);
    }
    // Records beyond the counted ones would be read by other readers; the count must be the truth.
    if (at != qint64(size))
        return std::nullopt;
    return directory;
}
