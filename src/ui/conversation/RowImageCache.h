#pragma once

#include <QCache>
#include <QCoroTask>
#include <QObject>
#include <QPixmap>
#include <QSet>
#include <QSize>
#include <QString>

// The pictures painted inside the message list (avatars, attached images), loaded through the same picture
// cache as RemoteImageView and scaled to the size they are drawn at on the worker pool, so painting a row
// never decodes or scales. Scaled pictures are kept within a memory budget and loaded again when evicted.
class RowImageCache : public QObject
{
    Q_OBJECT
public:
    explicit RowImageCache(QObject* parent = nullptr);

    // The picture's final shape is made off the main thread too, so painting it is one plain copy.
    enum class Mode
    {
        fit,   // scaled to fit, corners rounded with radius 9
        circle // scaled to cover, cut to a circle
    };

    // The picture at that size (device pixels = size x ratio), or none while it loads or when it cannot be
    // had; the first request starts the load.
    const QPixmap* picture(const QString& url, QSize size, Mode mode, qreal ratio);

    // Whether a load is still under way (the picture cache must outlive it).
    bool isLoading() const { return !m_loading.isEmpty(); }
    // How many times a picture was asked for while it was still loading. A drawing during which this
    // grew lacks a picture that is on its way, and is not worth keeping.
    quint64 shortfalls() const { return m_shortfalls; }

Q_SIGNALS:
    void pictureReady();

private:
    QCoro::Task<> load(QString key, QString url, QSize pixels, Mode mode, qreal ratio);

    QCache<QString, QPixmap> m_pictures; // cost in KiB
    QSet<QString> m_loading;
    QSet<QString> m_failed;
    quint64 m_shortfalls = 0;
};
