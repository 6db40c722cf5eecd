#pragma once

// A ZIP writer for archives no packer makes: local headers that disagree with the central
// directory, ZIP64 fields where none belong, LZMA entries with any dictionary, central directories
// with more records than their end record counts, and large entries of zeros written as holes, so
// that a 200 MB entry costs no disk. Together with signed lists of files of any size.
#include "ReleaseKit.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QList>

#include <lzma.h>
#include <zlib.h>

#include <optional>

namespace zorvik::test {

struct HandEntry
{
    QByteArray name;
    QByteArray data;
    qint64 zeros = 0;   // instead of data: this many zero bytes
    quint16 method = 0; // 0 stored, 8 deflated, 14 LZMA
    quint32 unixMode = 0100644;
    std::optional<QByteArray> localName;   // the local header names another path
    std::optional<quint64> localZip64Size; // a ZIP64 field in the local header claims this size
    std::optional<quint32> localSize;      // the local header's size fields claim this
    quint32 lzmaDictionary = 1 << 20;      // as the LZMA properties announce it
    bool dataDescriptor = false;           // the sizes and CRC follow the data (flag bit 3)

    static HandEntry folder(const QByteArray& name, quint32 mode = 0755)
    {
        return {name, {}, 0, 0, 0040000 | mode};
    }
    qint64 size() const { return zeros > 0 ? zeros : data.size(); }
};

struct HandZip
{
    QList<HandEntry> entries;
    qint64 floodRecords = 0; // records after the counted ones in the central directory
};

namespace detail {

inline void put16(QByteArray& out, quint32 v)
{
    out.append(char(v & 0xff)).append(char((v >> 8) & 0xff));
}
inline void put32(QByteArray& out, quint32 v)
{
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

// The entry's content in blocks of at most a megabyte.
template <typename Take> void forEachBlock(const HandEntry& entry, Take take)
{
    if (entry.zeros == 0) {
        take(entry.data);
        return;
    }
    const QByteArray block(1024 * 1024, '\0');
    for (qint64 left = entry.zeros; left > 0; left -= block.size())
        take(left >= block.size() ? block : block.first(left));
}

inline quint32 crcOf(const HandEntry& entry)
{
    uLong crc = crc32(0, nullptr, 0);
    forEachBlock(entry, [&](const QByteArray& b) {
        crc = crc32(crc, reinterpret_cast<const Bytef*>(b.constData()), uInt(b.size()));
    });
    return quint32(crc);
}

inline QByteArray deflated(const HandEntry& entry)
{
    z_stream z = {};
    deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    QByteArray out;
    QByteArray buffer(256 * 1024, '\0');
    const auto pump = [&](const QByteArray& in, int flush) {
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
        z.avail_in = uInt(in.size());
        do {
            z.next_out = reinterpret_cast<Bytef*>(buffer.data());
            z.avail_out = uInt(buffer.size());
            deflate(&z, flush);
            out.append(buffer.constData(), buffer.size() - qsizetype(z.avail_out));
        } while (z.avail_out == 0);
    };
    forEachBlock(entry, [&](const QByteArray& b) { pump(b, Z_NO_FLUSH); });
    pump({}, Z_FINISH);
    deflateEnd(&z);
    return out;
}

// ZIP's LZMA: version, properties size, the five properties (with the announced dictionary), then
// the raw stream with an end marker. The encoder itself uses a small dictionary.
inline QByteArray lzmaCompressed(const HandEntry& entry)
{
    lzma_options_lzma options;
    lzma_lzma_preset(&options, 0);
    options.dict_size = 1 << 20;
    lzma_filter filters[] = {{LZMA_FILTER_LZMA1, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
    lzma_stream z = LZMA_STREAM_INIT;
    if (lzma_raw_encoder(&z, filters) != LZMA_OK)
        return {};
    QByteArray out;
    out.append(char(9)).append(char(20));
    put16(out, 5);
    out.append(char((options.pb * 5 + options.lp) * 9 + options.lc));
    put32(out, entry.lzmaDictionary);
    QByteArray buffer(256 * 1024, '\0');
    const auto pump = [&](const QByteArray& in, lzma_action action) {
        z.next_in = reinterpret_cast<const uint8_t*>(in.constData());
        z.avail_in = size_t(in.size());
        lzma_ret status = LZMA_OK;
        do {
            z.next_out = reinterpret_cast<uint8_t*>(buffer.data());
            z.avail_out = size_t(buffer.size());
            status = lzma_code(&z, action);
            out.append(buffer.constData(), buffer.size() - qsizetype(z.avail_out));
        } while (z.avail_out == 0 || (action == LZMA_FINISH && status == LZMA_OK));
    };
    forEachBlock(entry, [&](const QByteArray& b) { pump(b, LZMA_RUN); });
    pump({}, LZMA_FINISH);
    lzma_end(&z);
    return out;
}

} // namespace detail

// Writes the archive; false when the file cannot be written.
inline bool writeHandZip(const QString& path, const HandZip& zip)
{
    using namespace detail;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QByteArray central;
    for (const HandEntry& e : zip.entries) {
        const quint32 crc = crcOf(e);
        const qint64 offset = file.pos();
        QByteArray packed;
        if (e.method == 8)
            packed = deflated(e);
        else if (e.method == 14)
            packed = lzmaCompressed(e);
        const qint64 packedSize = e.method == 0 ? e.size() : packed.size();
        const QByteArray localName = e.localName.value_or(e.name);
        QByteArray extra;
        if (e.localZip64Size) {
            put16(extra, 1);
            put16(extra, 16);
            put32(extra, quint32(*e.localZip64Size));
            put32(extra, quint32(*e.localZip64Size >> 32));
            put32(extra, quint32(packedSize));
            put32(extra, 0);
        }
        const auto header = [&](QByteArray& out, bool local) {
            put16(out, e.method == 14 ? 63 : 20); // needed to extract
            // Flags: an LZMA end marker after the data; the sizes in a descriptor after the data.
            put16(out, (e.method == 14 ? 2 : 0) | (e.dataDescriptor ? 8 : 0));
            put16(out, e.method);
            put32(out, 0x58210000); // time and date
            const bool later = local && e.dataDescriptor;
            put32(out, later ? 0 : crc);
            const quint32 claimed = local && e.localSize ? *e.localSize : quint32(e.size());
            if (later) {
                put32(out, 0);
                put32(out, 0);
            } else if (local && e.localZip64Size) {
                put32(out, 0xffffffff);
                put32(out, 0xffffffff);
            } else {
                put32(out, local && e.localSize ? *e.localSize : quint32(packedSize));
                put32(out, claimed);
            }
        };
        QByteArray local("PK\x03\x04", 4);
        header(local, true);
        put16(local, quint32(localName.size()));
        put16(local, quint32(extra.size()));
        local += localName + extra;
        file.write(local);
        if (e.method == 0 && e.zeros > 0)
            file.seek(file.pos() + e.zeros); // a hole: reads as zeros
        else
            file.write(e.method == 0 ? e.data : packed);
        if (e.dataDescriptor) {
            QByteArray descriptor("PK\x07\x08", 4);
            put32(descriptor, crc);
            put32(descriptor, quint32(packedSize));
            put32(descriptor, quint32(e.size()));
            file.write(descriptor);
        }

        central += QByteArray("PK\x01\x02", 4);
        put16(central, 0x0300 | 63); // made on Unix
        header(central, false);
        put16(central, quint32(e.name.size()));
        put32(central, 0); // extra, comment sizes
        put32(central, 0); // disk, internal attributes
        put32(central, e.unixMode << 16);
        put32(central, quint32(offset));
        central += e.name;
    }
    const qint64 directoryOffset = file.pos();
    file.write(central);
    qint64 directorySize = central.size();
    if (zip.floodRecords > 0) {
        // Copies of the first record, a megabyte at a time.
        const qsizetype recordSize = 46 + qsizetype(zip.entries.first().name.size());
        const QByteArray record = central.first(recordSize);
        QByteArray block;
        for (qint64 i = 0; i < zip.floodRecords; ++i) {
            block += record;
            if (block.size() >= 1024 * 1024 || i + 1 == zip.floodRecords) {
                file.write(block);
                directorySize += block.size();
                block.clear();
            }
        }
    }
    QByteArray end("PK\x05\x06", 4);
    put32(end, 0);
    put16(end, quint32(zip.entries.size()));
    put16(end, quint32(zip.entries.size()));
    put32(end, quint32(directorySize));
    put32(end, quint32(directoryOffset));
    put16(end, 0);
    file.write(end);
    return file.error() == QFileDevice::NoError;
}

// A file of a signed bundle, by content or as that many zeros.
struct SignedEntry
{
    QByteArray path; // inside the bundle
    QByteArray data;
    qint64 zeros = 0;
    bool executable = false;
    QByteArray sha256; // signed instead of the content's, when set
};

inline QByteArray sha256Hex(const HandEntry& entry)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    detail::forEachBlock(entry, [&](const QByteArray& b) { hash.addData(b); });
    return hash.result().toHex();
}

// The bundle's "SIGNATURE" for these files.
inline QByteArray signedList(const QList<SignedEntry>& files, const ReleaseKey& key, qint64 versionCode)
{
    QList<SignedEntry> sorted = files;
    std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.path < b.path; });
    QByteArray manifest = "version_code " + QByteArray::number(versionCode) + '\n';
    for (const SignedEntry& f : sorted) {
        const HandEntry content{f.path, f.data, f.zeros};
        manifest += f.path + '\t' + QByteArray::number(content.size()) + '\t' +
                    (f.executable ? "755" : "644") + '\t' +
                    (f.sha256.isEmpty() ? sha256Hex(content) : f.sha256) + '\n';
    }
    return "ed25519 " + key.sign(manifest).toBase64() + '\n' + manifest;
}

// The archive entries of a signed bundle, as the release script lays them out: the folders, the
// files, "SIGNATURE" last.
inline QList<HandEntry> signedBundle(const QList<SignedEntry>& files, const QByteArray& signature)
{
    QList<HandEntry> entries{HandEntry::folder("Zorvik.app/")};
    for (const SignedEntry& f : files) {
        const qsizetype slash = f.path.lastIndexOf('/');
        const QByteArray folder = "Zorvik.app/" + f.path.first(qMax<qsizetype>(slash, 0)) + '/';
        if (slash > 0 && std::none_of(entries.cbegin(), entries.cend(),
                                      [&](const HandEntry& e) { return e.name == folder; }))
            entries.append(HandEntry::folder(folder));
        HandEntry entry{"Zorvik.app/" + f.path, f.data, f.zeros, 8};
        entry.unixMode = f.executable ? 0100755 : 0100644;
        entries.append(entry);
    }
    entries.append({"Zorvik.app/SIGNATURE", signature, 0, 8});
    return entries;
}

} // namespace zorvik::test
