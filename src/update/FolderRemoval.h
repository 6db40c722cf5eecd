#pragma once

#include <QByteArray>
#include <QString>

// Removes a folder with everything in it through descriptors and byte names, so that names Qt
// cannot spell (not valid UTF-8), folders without permissions and paths beyond PATH_MAX go as well.
// Never follows a link and holds two descriptors at most, however deep the tree. Blocking.
class FolderRemoval
{
public:
    // True when nothing is left at `path`.
    static bool remove(const QString& path);
    static bool remove(const QByteArray& path);
};
