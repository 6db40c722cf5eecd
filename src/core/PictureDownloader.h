#pragma once

#include <QByteArray>
#include <QFuture>
#include <QThread>
#include <QUrl>

class QNetworkAccessManager;

// Fetches picture bodies with plain GETs on a thread of its own, so that no byte of them passes the main
// thread, and ends a transfer that runs past its limits: a picture larger than any real one, a server that
// goes silent, or one that keeps sending without end.
class PictureDownloader
{
public:
    struct Limits
    {
        qint64 maxBytes = 20'000'000;
        int silenceMs = 60'000;
        int wholeMs = 300'000;
    };

    explicit PictureDownloader(Limits limits);
    ~PictureDownloader(); // transfers still running end with no body
    PictureDownloader(const PictureDownloader&) = delete;
    PictureDownloader& operator=(const PictureDownloader&) = delete;

    // The body of a 2xx answer, or an empty array for anything else; call it from any thread.
    QFuture<QByteArray> download(const QUrl& url);

private:
    Limits m_limits;
    QThread m_thread;
    QObject* m_context;                         // lives on m_thread
    QNetworkAccessManager* m_network = nullptr; // made and used on m_thread only
};
