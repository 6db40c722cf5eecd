/*
 * Loads one URL's picture through a cache, decoded for the space it is shown in. setUrlString()
 * bumps a generation counter so that answers for older URLs or sizes are dropped. load() starts
 * the first fetch, and setShownSize() fetches again only when the space grows past what was loaded
 * for. Each fetch runs as a coroutine and records its pixel size in m_loadedFor.
 */
#include "ui/kit/RemoteImageLoader.h"

#include "core/LocalCache.h"

#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#include <QtMath>

namespace {

LocalCache* replacementCache = nullptr;
int runningLoads = 0; // main thread only

} // namespace

RemoteImageLoader::RemoteImageLoader(QObject* parent) : QObject(parent) {}

LocalCache& RemoteImageLoader::cache()
{
    return replacementCache ? *replacementCache : LocalCache::shared();
}

void RemoteImageLoader::setCache(LocalCache* cache)
{
    replacementCache = cache;
}

int RemoteImageLoader::loadsInFlight()
{
    return runningLoads;
}

void RemoteImageLoader::setUrlString(const QString& urlString)
{
    if (urlString == m_urlString)
        return;
    m_urlString = urlString;
    // The new generation voids any fetch still running for the old URL; clearing m_started makes
    // the next load() fetch again.
    ++m_generation;
    m_started = false;
    // The old picture stays until the new one arrives, as the load replaces it when it lands; an
    // empty URL shows nothing at once.
    if (m_urlString.isEmpty() && !m_image.isNull()) {
        m_image = QImage();
        Q_EMIT imageChanged();
    }
}

void RemoteImageLoader::setShownSize(QSizeF points, Qt::AspectRatioMode mode)
{
    m_points = points;
    m_mode = mode;
    if (!m_started || m_urlString.isEmpty())
        return;
    const ShownSize shown = shownSize();
    // A space that is the same or smaller keeps the loaded picture. For example, loaded for
    // 200x100, a space of 150x100 fetches nothing, while 201x100 fetches again.
    if (shown.pixels.width() <= m_loadedFor.width() && shown.pixels.height() <= m_loadedFor.height())
        return;
    // The new generation also voids the smaller fetch if it is still running.
    fetch(m_urlString, shown, ++m_generation);
}

void RemoteImageLoader::load()
{
    if (m_started)
        return;
    m_started = true;
    if (m_urlString.isEmpty())
        return;
    fetch(m_urlString, shownSize(), m_generation);
}

ShownSize RemoteImageLoader::shownSize() const
{
    const auto* owner = qobject_cast<const QWidget*>(parent());
    // With neither an owner widget nor an explicit size there is nothing to size against, so an
    // empty size goes to the cache.
    if (!owner && m_points.isEmpty())
        return {};
    const qreal ratio = owner ? owner->devicePixelRatioF() : qApp->devicePixelRatio();
    const QSizeF points = m_points.isEmpty() ? QSizeF(owner->size()) : m_points;
    const Qt::AspectRatioMode mode = m_points.isEmpty() ? Qt::KeepAspectRatio : m_mode;
    // A space not laid out yet gets a picture of one pixel, replaced once the space grows.
    const QSize pixels(qCeil(points.width() * ratio), qCeil(points.height() * ratio));
    return {pixels.expandedTo(QSize(1, 1)), mode};
}

QCoro::Task<> RemoteImageLoader::fetch(QString urlString, ShownSize shown, quint64 generation)
{
    QPointer<RemoteImageLoader> self(this);
    // Recorded before the await, so a resize during the load is compared against this size.
    m_loadedFor = shown.pixels;
    ++runningLoads;
    const std::optional<QImage> image = co_await cache().fetchImage(std::move(urlString), shown);
    --runningLoads;
    // self is null if the loader was deleted while waiting; a changed generation means a newer URL
    // or size took over.
    if (!self || generation != m_generation)
        co_return;
    // A failed fetch clears the picture.
    m_image = image.value_or(QImage());
    Q_EMIT imageChanged();
}
