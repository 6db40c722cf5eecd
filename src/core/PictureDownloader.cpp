#include "PictureDownloader.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPromise>
#include <QTimer>

#include <memory>

namespace {

bool accepted(const QNetworkReply& reply)
{
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    return reply.error() == QNetworkReply::NoError && status.isValid() && status.toInt() >= 200 &&
           status.toInt() <= 299;
}

} // namespace

PictureDownloader::PictureDownloader(Limits limits) : m_limits(limits), m_context(new QObject)
{
    m_thread.setObjectName(QStringLiteral("PictureDownloader"));
    m_context->moveToThread(&m_thread);
    // Deleted on its own thread as that thread ends, taking the network manager and its replies along.
    QObject::connect(&m_thread, &QThread::finished, m_context, &QObject::deleteLater);
}

PictureDownloader::~PictureDownloader()
{
    if (!m_thread.isRunning()) {
        delete m_context; // never started: nothing runs on it
        return;
    }
    m_thread.quit();
    m_thread.wait();
}

QFuture<QByteArray> PictureDownloader::download(const QUrl& url)
{
    auto promise = std::make_shared<QPromise<QByteArray>>();
    QFuture<QByteArray> future = promise->future();
    promise->start();
    // Started with the first picture, so that a start-up showing only cached pictures starts no thread.
    if (!m_thread.isRunning())
        m_thread.start();
    QMetaObject::invokeMethod(m_context, [this, url, promise] {
        if (!m_network)
            m_network = new QNetworkAccessManager(m_context);
        QNetworkRequest request(url);
        request.setTransferTimeout(m_limits.silenceMs);
        QNetworkReply* reply = m_network->get(request);
        auto body = std::make_shared<QByteArray>();
        const qint64 maxBytes = m_limits.maxBytes;
        // Bytes are counted as they arrive, so a body without a length, or with a false one, is cut off too.
        QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, maxBytes] {
            if (reply->header(QNetworkRequest::ContentLengthHeader).toLongLong() > maxBytes)
                reply->abort();
        });
        QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, body, maxBytes] {
            body->append(reply->read(qMin(reply->bytesAvailable(), maxBytes - body->size() + 1)));
            if (body->size() > maxBytes)
                reply->abort();
        });
        // The silence timeout never fires while bytes keep coming, however slowly.
        QTimer::singleShot(m_limits.wholeMs, reply, &QNetworkReply::abort);
        QObject::connect(reply, &QNetworkReply::finished, reply, [reply, body, maxBytes, promise] {
            reply->deleteLater();
            if (accepted(*reply))
                body->append(reply->read(qMin(reply->bytesAvailable(), maxBytes - body->size() + 1)));
            const bool whole = accepted(*reply) && body->size() <= maxBytes;
            promise->addResult(whole ? std::move(*body) : QByteArray());
            promise->finish();
        });
    });
    return future;
}
