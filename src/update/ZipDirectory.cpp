#include "ZipDirectory.h"

#include <QFile>

#include <sys/stat.h>

namespace {

constexpr qint64 endRecordSize = 22;
constexpr qint64 maxCommentSize = 0xffff;
constexpr qint64 entryHeaderSize = 46;
constexpr quint32 endRecordSignature = 0x06054b50;
constexpr quint32 entryHeaderSignature = 0x02014b50;
constexpr int unixHost = 3;

quint16 u16(const QByteArray& data, qint64 at)
{
    return quint16(uchar(data[at]) | uchar(data[at + 1]) << 8);
}

quint32 u32(const QByteArray& data, qint64 at)
{
    return quint32(u16(data, at)) | quint32(u16(data, at + 2)) << 16;
}

} // namespace

std::optional<ZipDirectory> ZipDirectory::read(const QString& zipPath)
{
    QFile file(zipPath);
    if (!file.open(QIODevice::ReadOnly) || file.size() < endRecordSize)
        return std::nullopt;
    const qint64 tailSize = qMin(file.size(), endRecordSize + maxCommentSize);
    if (!file.seek(file.size() - tailSize))
        return std::nullopt;
    const QByteArray tail = file.read(tailSize);
    if (tail.size() != tailSize)
        return std::nullopt;
    qint64 end = tailSize - endRecordSize;
    while (end >= 0 && u32(tail, end) != endRecordSignature)
        --end;
    if (end < 0)
        return std::nullopt;

    const quint16 count = u16(tail, end + 10);
    const quint32 size = u32(tail, end + 12);
    const quint32 offset = u32(tail, end + 16);
    // All-ones fields point to a ZIP64 record.
    if (count == 0xffff || size == 0xffffffff || offset == 0xffffffff ||
        qint64(offset) + qint64(size) > file.size() || !file.seek(offset))
        return std::nullopt;
    const QByteArray records = file.read(size);
    if (records.size() != qint64(size))
        return std::nullopt;

    ZipDirectory directory;
    qint64 at = 0;
    for (int i = 0; i < count; ++i) {
        if (at + entryHeaderSize > records.size() || u32(records, at) != entryHeaderSignature)
            return std::nullopt;
        const int host = u16(records, at + 4) >> 8;
        const quint32 unpacked = u32(records, at + 24);
        const qint64 nameSize = u16(records, at + 28);
        const qint64 extraSize = u16(records, at + 30);
        const qint64 commentSize = u16(records, at + 32);
        const quint32 external = u32(records, at + 38);
        if (unpacked == 0xffffffff || at + entryHeaderSize + nameSize > records.size())
            return std::nullopt;
        Entry entry;
        entry.path = records.mid(at + entryHeaderSize, nameSize);
        entry.unpackedSize = unpacked;
        if (host == unixHost)
            entry.unixMode = external >> 16;
        directory.entries.append(entry);
        at += entryHeaderSize + nameSize + extraSize + commentSize;
    }
    return directory;
}

quint64 ZipDirectory::unpackedTotal() const
{
    quint64 total = 0;
    for (const Entry& entry : entries)
        total += entry.unpackedSize;
    return total;
}

bool ZipDirectory::hasOnlyPlainTypes() const
{
    for (const Entry& entry : entries) {
        if (!entry.unixMode)
            continue;
        const quint32 type = *entry.unixMode & S_IFMT;
        if (type != 0 && type != S_IFREG && type != S_IFDIR && type != S_IFLNK)
            return false;
    }
    return true;
}
