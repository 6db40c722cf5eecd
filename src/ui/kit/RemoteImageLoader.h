#pragma once

#include <QCoroTask>
#include <QImage>
#include <QObject>
#include <QSizeF>
#include <QString>

class LocalCache;
struct ShownSize;

// Holds the picture behind one URL text for a view, loaded through the shared picture cache and decoded
// for the space the view shows it in. A new URL makes the answer for the old one void, so a late answer
// never replaces a newer picture.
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
    // The space the picture is shown in, in points, and how it is fitted there (KeepAspectRatio, or
    // KeepAspectRatioByExpanding around the middle); decoded at the pixel ratio of the widget that owns the
    // loader. Without it, the picture fits the owner's whole area. A space larger than the one loaded for
    // loads the picture again, so it never looks blurred.
    void setShownSize(QSizeF points, Qt::AspectRatioMode mode);
    // Starts the load for the current URL unless it ran already (the view calls this when shown).
    void load();

Q_SIGNALS:
    void imageChanged();

private:
    ShownSize shownSize() const;
    QCoro::Task<> fetch(QString urlString, ShownSize shown, quint64 generation);

    QString m_urlString;
    QImage m_image;
    QSizeF m_points;
    Qt::AspectRatioMode m_mode = Qt::KeepAspectRatio;
    QSize m_loadedFor; // pixels of the space the current load was made for
    quint64 m_generation = 0;
    bool m_started = false;
};
