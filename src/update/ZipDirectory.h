#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

// The central directory of a ZIP file, read without unpacking anything: what every entry claims to
// be, to hold and where its local header lies. It is read record by record, so a directory larger
// than its end record declares costs no memory: it is refused.
struct ZipDirectory
{
    struct Entry
    {
        QByteArray path;
        quint16 flags = 0;
        quint16 method = 0;
        quint32 packedSize = 0;
        quint32 unpackedSize = 0;
        quint32 localHeaderOffset = 0;
        std::optional<quint32> unixMode; // with the type bits; none when not made on Unix
    };

    QList<Entry> entries;
    qint64 directoryOffset = 0; // where the central directory starts: every entry's data ends before
    qint64 fileSize = 0;

    // None for a file that is not a ZIP file, is cut short, needs ZIP64 (a release never does),
    // declares more than `maxEntries` entries, has a record name longer than `maxPathBytes`, or whose
    // directory does not hold exactly the records its end record counts.
    static std::optional<ZipDirectory> read(const QString& zipPath, int maxEntries, int maxPathBytes);
};
