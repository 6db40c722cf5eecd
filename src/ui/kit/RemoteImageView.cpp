/*
 * Shows a RemoteImageLoader's picture, fitted or filled into the widget. The loader is told the
 * widget's size and fit mode on show and on every resize, and it starts loading when the view is
 * shown. Each imageChanged repaints, and pictureRect() places the scaled image by the alignment.
 */
#include "ui/kit/RemoteImageView.h"

#include "ui/kit/RemoteImageLoader.h"

#include <QPainter>
#include <QStyle>

RemoteImageView::RemoteImageView(const QString& urlString, ContentMode contentMode, QWidget* parent)
    : QWidget(parent), m_loader(new RemoteImageLoader(this)), m_contentMode(contentMode)
{
    // Translucent, so the parent shows where no picture is drawn.
    setAttribute(Qt::WA_TranslucentBackground);
    m_loader->setUrlString(urlString);
    connect(m_loader, &RemoteImageLoader::imageChanged, this, qOverload<>(&QWidget::update));
}

QString RemoteImageView::urlString() const
{
    return m_loader->urlString();
}

void RemoteImageView::setUrlString(const QString& urlString)
{
    m_loader->setUrlString(urlString);
    // A hidden view waits for showEvent to load, so a view that is never shown never fetches.
    if (isVisible())
        m_loader->load();
}

void RemoteImageView::setPictureAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

bool RemoteImageView::hasPicture() const
{
    return !m_loader->image().isNull();
}

QRectF RemoteImageView::pictureRect() const
{
    const QImage& image = m_loader->image();
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        return {};
    // For a 400x200 image in a 100x100 view, fit gives 100x50 and fill gives 200x100.
    const QSizeF picture =
        QSizeF(image.size())
            .scaled(QSizeF(size()),
                    m_contentMode == ContentMode::fit ? Qt::KeepAspectRatio : Qt::KeepAspectRatioByExpanding);
    // Left and right swap in right-to-left layouts.
    const Qt::Alignment align = QStyle::visualAlignment(layoutDirection(), m_alignment);
    const qreal spareX = width() - picture.width();
    const qreal spareY = height() - picture.height();
    // Fit 100x50 in 100x100, centred: spareY is 50, so y is 25. In fill mode the spare sizes are
    // negative.
    const qreal x = (align & Qt::AlignLeft) ? 0 : (align & Qt::AlignRight) ? spareX : spareX / 2;
    const qreal y = (align & Qt::AlignTop) ? 0 : (align & Qt::AlignBottom) ? spareY : spareY / 2;
    return QRectF(QPointF(x, y), picture);
}

void RemoteImageView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The size is set before load(), so the first fetch is decoded for the view's current size.
    m_loader->setShownSize(size(), shownMode());
    m_loader->load();
}

void RemoteImageView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_loader->setShownSize(size(), shownMode());
}

Qt::AspectRatioMode RemoteImageView::shownMode() const
{
    return m_contentMode == ContentMode::fit ? Qt::KeepAspectRatio : Qt::KeepAspectRatioByExpanding;
}

void RemoteImageView::paintEvent(QPaintEvent*)
{
    const QRectF target = pictureRect();
    if (target.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Clipped, because a filled picture reaches past the widget's edges.
    painter.setClipRect(rect());
    painter.drawImage(target, m_loader->image());
}
