#pragma once

#include "model/CachedWorkspace.h"

#include <QCache>
#include <QCoroTask>
#include <QFuture>
#include <QImage>
#include <QMutex>
#include <QString>

#include <memory>
#include <optional>

class QNetworkAccessManager;

// The program's own folder: the offline workspace snapshot and the picture cache (a memory cache of
// decoded images and a disk cache of downloaded bytes). The folder holds e-mail addresses,
// conversation previews and private pictures, so it and its files are for the owner only.
class LocalCache
{
public:
    LocalCache(QString dir, QString apiBase); // creates dir and dir/ImageCache
    virtual ~LocalCache();
    LocalCache(const LocalCache&) = delete;
    LocalCache& operator=(const LocalCache&) = delete;

    static LocalCache& shared();

    virtual void saveWorkspace(const CachedWorkspace& workspace);
    virtual std::optional<CachedWorkspace> loadWorkspace();
    virtual void clearWorkspace();
    // Starts reading the snapshot on the worker pool, so that the next loadWorkspace() finds it read.
    void prefetchWorkspace();

    // The picture behind a URL text (absolute, or relative to the server), or none. Start it on the
    // main thread and keep the cache alive until it ends; file access and decoding run on the
    // worker pool.
    QCoro::Task<std::optional<QImage>> fetchImage(QString urlStr);

    QString directory() const { return m_dir; }
    QString imageDirectory() const { return m_pictures->imageDir; }

private:
    void dropPrefetchedWorkspace();

    // What a picture fetch works with. Each fetch holds it until it ends, so a cache that goes away
    // while a download or decode is under way leaves that fetch safe to finish.
    struct Pictures
    {
        Pictures(QString folder, QString base);
        std::optional<QString> fullUrl(const QString& urlStr) const;
        QString imagePath(const QString& fullUrl) const;
        std::optional<QImage> remembered(const QString& fullUrl) const;
        void remember(const QString& fullUrl, const QImage& image);
        QNetworkAccessManager& network();

        QString imageDir;
        QString apiBase;
        mutable QMutex memoryLock;
        QCache<QString, QImage> memoryImages;
        std::unique_ptr<QNetworkAccessManager> networkManager;
    };

    QString m_dir;
    std::shared_ptr<Pictures> m_pictures;
    std::optional<QFuture<std::optional<CachedWorkspace>>> m_prefetchedWorkspace;
};
