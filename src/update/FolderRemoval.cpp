/*
 * Deletes a file or a whole folder tree using only calls relative to open descriptors. remove()
 * checks the path without following links and unlinks anything that is not a folder. For a folder
 * it walks the tree depth first: clearFiles unlinks each non-folder entry of the open folder and
 * adds its subfolder names to the top Level. The loop then enters the last pending subfolder, or,
 * once a level is empty, climbs to the parent and removes the emptied folder by name. Failures
 * only clear the result, so the walk still removes what it can, and the top folder is removed by
 * path last.
 */
#include "FolderRemoval.h"

#include <QFile>
#include <QList>

#include <cerrno>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// O_DIRECTORY refuses a file and O_NOFOLLOW refuses a link, so each open lands only on a real
// folder.
constexpr int folderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

struct Level
{
    QByteArray name;           // inside the level above
    QList<QByteArray> folders; // still to remove
};

// Removes the files of the open folder and lists its folders.
bool clearFiles(int folder, QList<QByteArray>& folders)
{
    // fdopendir gets a duplicate because closedir closes its descriptor, while `folder` must stay
    // open for the fstatat and unlinkat calls below.
    const int listed = fcntl(folder, F_DUPFD_CLOEXEC, 0);
    DIR* dir = listed < 0 ? nullptr : fdopendir(listed);
    if (!dir) {
        if (listed >= 0)
            close(listed);
        return false;
    }
    bool cleared = true;
    while (const dirent* entry = readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        struct stat info = {};
        if (fstatat(folder, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0)
            cleared = false;
        else if (S_ISDIR(info.st_mode))
            folders.append(name);
        else if (unlinkat(folder, entry->d_name, 0) != 0)
            cleared = false;
    }
    closedir(dir);
    return cleared;
}

} // namespace

bool FolderRemoval::remove(const QString& path)
{
    return remove(QFile::encodeName(path));
}

bool FolderRemoval::remove(const QByteArray& path)
{
    struct stat info = {};
    if (lstat(path.constData(), &info) != 0)
        return errno == ENOENT;
    if (!S_ISDIR(info.st_mode))
        return unlink(path.constData()) == 0;
    // Folders of any mode are entered: the owner may always give itself access.
    chmod(path.constData(), S_IRWXU);
    int folder = open(path.constData(), folderFlags);
    if (folder < 0)
        return false;

    // Depth first with one open folder: down by name, up by "..", so no path is ever spelled out.
    bool complete = true;
    // The bottom level stands for the top folder itself; its name stays empty because that folder
    // is removed by path after the loop.
    QList<Level> levels{Level{}};
    complete &= clearFiles(folder, levels.last().folders);
    for (;;) {
        if (!levels.last().folders.isEmpty()) {
            const QByteArray name = levels.last().folders.takeLast();
            fchmodat(folder, name.constData(), S_IRWXU, 0);
            const int below = openat(folder, name.constData(), folderFlags);
            if (below < 0) {
                complete = false;
                continue;
            }
            close(folder);
            folder = below;
            levels.append(Level{name, {}});
            complete &= clearFiles(folder, levels.last().folders);
            continue;
        }
        if (levels.size() == 1)
            break;
        const QByteArray name = levels.takeLast().name;
        // The parent is opened through the child before the child's descriptor is closed. The
        // emptied child is then removed by the name its level kept.
        const int above = openat(folder, "..", folderFlags);
        close(folder);
        if (above < 0)
            return false;
        folder = above;
        if (unlinkat(folder, name.constData(), AT_REMOVEDIR) != 0)
            complete = false;
    }
    close(folder);
    return rmdir(path.constData()) == 0 && complete;
}
