#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// What one release archive may unpack to. A release of the client is a few hundred megabytes at
// most; anything far beyond is a broken or hostile archive.
struct UnpackLimits
{
    qint64 maxBytes = qint64(2) * 1024 * 1024 * 1024;
    int maxEntries = 20000;
    qint64 maxRatio = 50;                            // unpacked bytes per archive byte
    qint64 keepFreeBytes = qint64(64) * 1024 * 1024; // left free on the disk after unpacking
};

// Unpacks a release archive (ZIP) into a folder. Only plain files and folders inside that folder are
// written: an absolute path, a ".." step, a link, a device or FIFO entry, or an archive beyond the
// limits makes the whole unpacking fail.
class ArchiveUnpacker
{
public:
    enum class Result
    {
        unpacked,
        refused,     // unreadable, a refused entry, beyond the limits or the free space
        writeFailed, // a file or folder could not be written
    };

    // Whatever was written before a failure stays. Blocking: run it off the main thread.
    static Result unpack(const QString& archivePath, const QString& folder, const UnpackLimits& limits);

    // Whether an entry's path stays inside the folder it is unpacked into.
    static bool isContainedPath(const QByteArray& path);
};
