#pragma once

#include <QCoroTask>
#include <QImage>
#include <QObject>
#include <QString>

class LocalCache;

// Holds the picture behind one URL text for a view, loaded through the shared picture cache.
// A new URL makes the answer for the old one void, so a late answer never replaces a newer picture.
class RemoteImageLoader : public QObject
{
    Q_OBJECT
public:
    explicit RemoteImageLoader(QObject* parent = nullptr);

    // The cache every image view loads through: LocalCache::shared() unless replaced (tests).
    static LocalCache& cache();
    static void setCache(LocalCache* cache);
    // Loads started and not yet answered, of all loaders; a cache must outlive them (tests wait).
    static int loadsInFlight();

    const QString& urlString() const { return m_urlString; }
    const QImage& image() const { return m_image; }

    // Forgets the picture of an older URL; loads only once load() was called for the current one.
    void setUrlString(const QString& urlString);
    // Starts the load for the current URL unless it ran already (the view calls this when shown).
    void load();

Q_SIGNALS:
    void imageChanged();

private:
    QCoro::Task<> fetch(QString urlString, quint64 generation);

    QString m_urlString;
    QImage m_image;
    quint64 m_generation = 0;
    bool m_started = false;
};
