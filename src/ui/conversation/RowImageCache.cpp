/*
 * Hands row painting ready-shaped pictures: rounded frames that fit the picture in, or ellipses
 * that fill it. picture() returns a cached pixmap or null; on a miss it starts one load per key.
 * The load fetches the image, scales and shapes it on a worker thread, stores it and emits
 * pictureReady, so the caller can ask again. A key that failed once gives null from then on.
 */
#include "ui/conversation/RowImageCache.h"

#include "core/LocalCache.h"
#include "ui/kit/RemoteImageLoader.h"
#include "ui/kit/Shapes.h"

#include <QCoroFuture>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// A 48 MiB budget, counted in KiB like the cost given at insert.
constexpr int budgetKiB = 48 * 1024;

QImage scaledPicture(const QImage& image, QSize pixels, RowImageCache::Mode mode, qreal ratio)
{
    if (image.isNull() || pixels.isEmpty())
        return {};
    const bool fit = mode == RowImageCache::Mode::fit;
    // A picture smaller than its frame keeps its own size: enlarged, it would only turn blocky.
    const QImage scaled =
        image.scaled(fit ? pixels.boundedTo(image.size() * ratio) : pixels,
                     fit ? Qt::KeepAspectRatio : Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    const QSize size = fit ? scaled.size() : pixels;
    QImage shaped(size, QImage::Format_ARGB32_Premultiplied);
    shaped.fill(Qt::transparent);
    QPainter painter(&shaped);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QBrush(scaled));
    // The brush origin centres the scaled image in the frame. A 150×100 image in a 100×100 frame
    // gets origin (-25, 0).
    painter.setBrushOrigin(
        QPointF((size.width() - scaled.width()) / 2.0, (size.height() - scaled.height()) / 2.0));
    if (fit)
        painter.drawPath(Shapes::continuousRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)), 9 * ratio));
    else
        painter.drawEllipse(QRectF(QPointF(0, 0), QSizeF(size)));
    painter.end();
    return shaped;
}

} // namespace

RowImageCache::RowImageCache(QObject* parent) : QObject(parent), m_pictures(budgetKiB) {}

const QPixmap* RowImageCache::picture(const QString& url, QSize size, Mode mode, qreal ratio)
{
    if (url.isEmpty() || size.isEmpty())
        return nullptr;
    // The key holds device pixels, mode and address, so the same address at another size or ratio
    // is another entry.
    const QSize pixels = size * ratio;
    const QString key = QStringLiteral("%1x%2%3 %4")
                            .arg(pixels.width())
                            .arg(pixels.height())
                            .arg(mode == Mode::fit ? u'f' : u'o')
                            .arg(url);
    if (const QPixmap* cached = m_pictures.object(key))
        return cached;
    if (m_failed.contains(key))
        return nullptr;
    // Counts each call that found no picture, except for keys that already failed.
    ++m_shortfalls;
    if (!m_loading.contains(key)) {
        m_loading.insert(key);
        load(key, url, pixels, mode, ratio);
    }
    return nullptr;
}

QCoro::Task<> RowImageCache::load(QString key, QString url, QSize pixels, Mode mode, qreal ratio)
{
    // If the cache is destroyed while a step is awaited, the coroutine stops without touching it.
    QPointer<RowImageCache> self(this);
    const ShownSize shown{pixels, mode == Mode::fit ? Qt::KeepAspectRatio : Qt::KeepAspectRatioByExpanding};
    const std::optional<QImage> image = co_await RemoteImageLoader::cache().fetchImage(url, shown);
    if (!self)
        co_return;
    QImage scaled;
    if (image)
        scaled = co_await QtConcurrent::run(&scaledPicture, *image, pixels, mode, ratio);
    if (!self)
        co_return;
    // The key leaves the loading set before any failure is recorded, so a failed key is never
    // reloaded.
    m_loading.remove(key);
    if (scaled.isNull()) {
        m_failed.insert(key);
        co_return;
    }
    auto* pixmap = new QPixmap(QPixmap::fromImage(std::move(scaled)));
    // The device pixel ratio makes the pixmap paint at the logical size that was asked for.
    pixmap->setDevicePixelRatio(ratio);
    // The cost is the pixmap's bytes in KiB, at least 1: 760×520 gives 760 * 520 * 4 / 1024 =
    // 1543.
    m_pictures.insert(key, pixmap, qMax(1, int(qint64(pixmap->width()) * pixmap->height() * 4 / 1024)));
    Q_EMIT pictureReady();
}
