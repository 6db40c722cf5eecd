#include "ui/conversation/RowImageCache.h"

#include "core/LocalCache.h"
#include "ui/kit/RemoteImageLoader.h"

#include <QCoroFuture>
#include <QImage>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

namespace {

constexpr int budgetKiB = 48 * 1024;

QImage scaledPicture(const QImage& image, QSize pixels, RowImageCache::Mode mode)
{
    if (image.isNull() || pixels.isEmpty())
        return {};
    if (mode == RowImageCache::Mode::fit)
        return image.scaled(pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    const QImage covering = image.scaled(pixels, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    return covering.copy((covering.width() - pixels.width()) / 2, (covering.height() - pixels.height()) / 2,
                         pixels.width(), pixels.height());
}

} // namespace

RowImageCache::RowImageCache(QObject* parent) : QObject(parent), m_pictures(budgetKiB) {}

const QPixmap* RowImageCache::picture(const QString& url, QSize size, Mode mode, qreal ratio)
{
    if (url.isEmpty() || size.isEmpty())
        return nullptr;
    const QSize pixels = size * ratio;
    const QString key = QStringLiteral("%1x%2%3 %4")
                            .arg(pixels.width())
                            .arg(pixels.height())
                            .arg(mode == Mode::fit ? u'f' : u'c')
                            .arg(url);
    if (const QPixmap* cached = m_pictures.object(key))
        return cached;
    if (!m_loading.contains(key) && !m_failed.contains(key)) {
        m_loading.insert(key);
        load(key, url, pixels, mode, ratio);
    }
    return nullptr;
}

QCoro::Task<> RowImageCache::load(QString key, QString url, QSize pixels, Mode mode, qreal ratio)
{
    QPointer<RowImageCache> self(this);
    const std::optional<QImage> image = co_await RemoteImageLoader::cache().fetchImage(url);
    if (!self)
        co_return;
    QImage scaled;
    if (image)
        scaled = co_await QtConcurrent::run(&scaledPicture, *image, pixels, mode);
    if (!self)
        co_return;
    m_loading.remove(key);
    if (scaled.isNull()) {
        m_failed.insert(key);
        co_return;
    }
    auto* pixmap = new QPixmap(QPixmap::fromImage(std::move(scaled)));
    pixmap->setDevicePixelRatio(ratio);
    m_pictures.insert(key, pixmap, qMax(1, int(qint64(pixmap->width()) * pixmap->height() * 4 / 1024)));
    Q_EMIT pictureReady();
}
