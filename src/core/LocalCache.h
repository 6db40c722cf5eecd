#pragma once

#include "PictureDownloader.h"
#include "ShownSize.h"
#include "model/CachedWorkspace.h"

#include <QCache>
#include <QCoroTask>
#include <QFuture>
#include <QImage>
#include <QMutex>
#include <QString>

#include <memory>
#include <optional>

// How far the picture cache goes. Downloads stop at their limits; decoded pictures are kept in memory until
// either bound is reached, and the least recently used go first.
struct PictureCacheLimits
{
    PictureDownloader::Limits download;
    qint64 memoryBytes = 64 * 1024 * 1024;
    int memoryCount = 240;
};

// The program's own folder: the offline workspace snapshot and the picture cache (a memory cache of
// decoded images and a disk cache of downloaded bytes). The folder holds e-mail addresses,
// conversation previews and private pictures, so it and its files are for the owner only.
class LocalCache
{
public:
    LocalCache(QString dir, QString apiBase,
               PictureCacheLimits limits = {}); // creates dir and dir/ImageCache
    virtual ~LocalCache();
    LocalCache(const LocalCache&) = delete;
    LocalCache& operator=(const LocalCache&) = delete;

    static LocalCache& shared();

    virtual void saveWorkspace(const CachedWorkspace& workspace);
    virtual std::optional<CachedWorkspace> loadWorkspace();
    virtual void clearWorkspace();
    // Starts reading the snapshot on the worker pool, so that the next loadWorkspace() finds it read.
    void prefetchWorkspace();

    // The picture behind a URL text (absolute, or relative to the server), or none, decoded for the space
    // it is shown in. Start it on the main thread; the cache may go away before it ends. The download runs
    // on a thread of its own, file access and decoding on the worker pool: the main thread gets the
    // decoded picture only.
    QCoro::Task<std::optional<QImage>> fetchImage(QString urlStr, ShownSize shown = {});

    QString directory() const { return m_dir; }
    QString imageDirectory() const { return m_pictures->imageDir; }

private:
    void dropPrefetchedWorkspace();

    // What a picture fetch works with. Each fetch holds it until it ends, so a cache that goes away
    // while a download or decode is under way leaves that fetch safe to finish.
    struct Pictures
    {
        Pictures(QString imageDir, QString apiBase, PictureCacheLimits limits);
        std::optional<QString> fullUrl(const QString& urlStr) const;
        QString imagePath(const QString& fullUrl) const;
        std::optional<QImage> remembered(const QString& key) const;
        void remember(const QString& key, const QImage& image);
        PictureDownloader& downloader();

        QString imageDir;
        QString apiBase;
        PictureCacheLimits limits;
        mutable QMutex memoryLock;
        QCache<QString, QImage> memoryImages; // cost in KiB
        std::unique_ptr<PictureDownloader> downloads;
    };

    QString m_dir;
    std::shared_ptr<Pictures> m_pictures;
    std::optional<QFuture<std::optional<CachedWorkspace>>> m_prefetchedWorkspace;
};
