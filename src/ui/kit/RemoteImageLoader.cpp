#include "ui/kit/RemoteImageLoader.h"

#include "core/LocalCache.h"

#include <QPointer>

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
    ++m_generation;
    m_started = false;
    // The old picture stays until the new one arrives, as the load replaces it when it lands; an
    // empty URL shows nothing at once.
    if (m_urlString.isEmpty() && !m_image.isNull()) {
        m_image = QImage();
        Q_EMIT imageChanged();
    }
}

void RemoteImageLoader::load()
{
    if (m_started)
        return;
    m_started = true;
    if (m_urlString.isEmpty())
        return;
    fetch(m_urlString, m_generation);
}

QCoro::Task<> RemoteImageLoader::fetch(QString urlString, quint64 generation)
{
    QPointer<RemoteImageLoader> self(this);
    ++runningLoads;
    const std::optional<QImage> image = co_await cache().fetchImage(std::move(urlString));
    --runningLoads;
    if (!self || generation != m_generation)
        co_return;
    m_image = image.value_or(QImage());
    Q_EMIT imageChanged();
}
