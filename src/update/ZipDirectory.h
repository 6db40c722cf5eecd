#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

// The central directory of a ZIP file, read without unpacking anything: what every entry claims to
// be and to hold. libarchive turns some Unix file types (a FIFO) into plain files, so the updater
// judges the types from here.
struct ZipDirectory
{
    struct Entry
    {
        QByteArray path;
        quint32 unpackedSize = 0;
        std::optional<quint32> unixMode; // with the type bits; none when not made on Unix
    };

    QList<Entry> entries;

    // None for a file that is not a ZIP file, is cut short, or needs ZIP64 (a release never does).
    static std::optional<ZipDirectory> read(const QString& zipPath);

    quint64 unpackedTotal() const;
    // Whether every entry is a plain file, a folder or a link (or carries no Unix type at all).
    bool hasOnlyPlainTypes() const;
};
