#pragma once

#include <QString>

// Unpacks a release archive (ZIP) into a folder. Only plain files and folders inside that folder are
// written: an absolute path, a ".." step, a link or a device entry makes the whole unpacking fail.
class ArchiveUnpacker
{
public:
    // False when the archive cannot be read, holds a refused entry or a file cannot be written;
    // whatever was written before stays. Blocking: run it off the main thread.
    static bool unpack(const QString& archivePath, const QString& folder);

    // Whether an entry's path stays inside the folder it is unpacked into.
    static bool isContainedPath(const QByteArray& path);
};
