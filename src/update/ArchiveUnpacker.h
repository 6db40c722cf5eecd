#pragma once

#include "BundleSignature.h"
#include "ZipDirectory.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <atomic>

// What one release archive may unpack to. A release of the client is a few hundred megabytes at
// most; anything far beyond is a broken or hostile archive.
struct UnpackLimits
{
    qint64 maxBytes = qint64(2) * 1024 * 1024 * 1024;
    int maxEntries = 20000;
    qint64 maxRatio = 50;                            // unpacked bytes per archive byte
    qint64 keepFreeBytes = qint64(64) * 1024 * 1024; // left free on the disk after unpacking
};

// The application bundle of a release archive (ZIP) and its unpacking. The archive holds only the
// folder "Zorvik.app/" with plain files and folders; what is written of it is exactly the signed
// files, by this class, at their signed paths with their signed modes, each cut off at its signed
// size and hashed as it is written. libarchive only reads.
class ArchiveUnpacker
{
public:
    static constexpr const char* bundleName = "Zorvik.app";

    enum class Result
    {
        unpacked,
        refused,     // beyond the limits or the free space, a refused entry, unreadable data
        notSigned,   // an entry the list does not name, a listed file missing, other content
        writeFailed, // a file or folder could not be written
        cancelled,
    };

    // Whether the archive holds the bundle: at least one entry, every entry a plain file or folder
    // inside the bundle with a bundle path, stored or deflated, named once, and the declared sizes
    // within the limits.
    static bool isPlainBundle(const ZipDirectory& directory, const UnpackLimits& limits);
    // The entry of the bundle's "SIGNATURE", if any.
    static const ZipDirectory::Entry* signatureEntry(const ZipDirectory& directory);
    // Whether the signed files fit the limits and the free space of the disk holding `folder`.
    static bool fits(const BundleSignature::FileList& files, const ZipDirectory& directory,
                     const QString& folder, const UnpackLimits& limits);
    // Whether the archive holds exactly the signed files and the folders their paths imply, with
    // the signed sizes and executable bits.
    static bool holdsExactly(const ZipDirectory& directory, const BundleSignature::FileList& files);

    // Writes the signed files and `signatureFile` into "<folder>/Zorvik.app", which must not exist.
    // Whatever was written before a failure stays. Blocking: run it off the main thread.
    static Result unpack(int archive, const ZipDirectory& directory, const BundleSignature::FileList& files,
                         const QByteArray& signatureFile, const QString& folder,
                         const std::atomic<bool>& cancel);
};
