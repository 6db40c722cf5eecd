#include "NativeUpdater.h"

#include "BundleSwap.h"
#include "FolderRemoval.h"
#include "ReleaseRecord.h"
#include "UpdateStaging.h"

#include <QCoreApplication>
#include <QCoroFuture>
#include <QCoroNetworkReply>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkReply>
#include <QPointer>
#include <QUrl>
#include <QtConcurrent>

#include <unistd.h>

namespace {

const QString ellipsis = QStringLiteral(" \u2026");

// Only a missing answer, or one that broke off on its way, is a transfer failure. Qt reports 4xx and
// 5xx statuses as errors too, some of them as protocol or proxy errors (400, 407, 418), but those are
// answers.
bool transferFailed(const QNetworkReply& reply)
{
    if (!reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
        return true;
    const QNetworkReply::NetworkError error = reply.error();
    return (error != QNetworkReply::NoError && error < QNetworkReply::ProxyConnectionRefusedError) ||
           error == QNetworkReply::ProtocolFailure;
}

constexpr qint64 downloadBufferBytes = 1024 * 1024;
// A release record is a few hundred bytes; an answer far beyond is not one.
constexpr qint64 releaseRecordLimit = 1024 * 1024;

const QString updateFailed = QStringLiteral("Update fehlgeschlagen");
const QString downloadFailed = QStringLiteral("Download fehlgeschlagen");

// Only web addresses are downloaded; a release record cannot point the updater at local files.
bool isDownloadUrl(const QUrl& url)
{
    return url.isValid() && !url.host().isEmpty() &&
           (url.scheme() == QStringLiteral("https") || url.scheme() == QStringLiteral("http"));
}

} // namespace

NativeUpdater::NativeUpdater(UpdaterSettings settings, QObject* parent)
    : QObject(parent), m_settings(std::move(settings)), m_statusText(currentText(m_settings.version)),
      m_attempts(m_settings.stateFile)
{
    m_network.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    // The application waits for its worker threads before it destroys its children (this updater).
    if (QCoreApplication* application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, this,
                [cancel = m_cancel] { cancel->store(true); });
}

NativeUpdater::~NativeUpdater()
{
    // A task waiting for a request would stay suspended for good once the request is gone: end the
    // requests now, so that their tasks see their owner going and finish.
    m_closing = true;
    m_cancel->store(true);
    const QList<QNetworkReply*> replies = m_network.findChildren<QNetworkReply*>();
    for (QNetworkReply* reply : replies)
        reply->abort();
}

bool NativeUpdater::isGone(const QPointer<NativeUpdater>& self)
{
    return !self || self->m_closing;
}

NativeUpdater& NativeUpdater::shared()
{
    // Owned by the application, so that its network access ends before the application does.
    static NativeUpdater* instance =
        new NativeUpdater(UpdaterSettings::fromBuild(), QCoreApplication::instance());
    return *instance;
}

QString NativeUpdater::currentText(const QString& version)
{
    return QStringLiteral("Version ") + version + QStringLiteral(" \u00b7 Aktuell");
}

QString NativeUpdater::checkingText()
{
    return QStringLiteral("Prüfe auf Updates") + ellipsis;
}

void NativeUpdater::checkForUpdates(bool silent)
{
    if (m_isBusy)
        return;
    if (!silent)
        setStatusText(checkingText());
    check(silent);
}

QCoro::Task<> NativeUpdater::check(bool silent)
{
    QPointer<NativeUpdater> self(this);
    QNetworkRequest request(QUrl(m_settings.apiBase + QStringLiteral("/api/client/releases")));
    request.setTransferTimeout(m_settings.checkTimeoutMs);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    QPointer<QNetworkReply> reply = m_network.get(request);
    reply->setReadBufferSize(releaseRecordLimit);
    // Read as it arrives and cut off past the bound; aborted from the event loop, as in download().
    QByteArray body;
    bool tooLong = false;
    const auto stop = [&] {
        tooLong = true;
        QMetaObject::invokeMethod(reply, &QNetworkReply::abort, Qt::QueuedConnection);
    };
    const auto take = [&] {
        while (!tooLong && reply->bytesAvailable() > 0) {
            body += reply->read(releaseRecordLimit + 1 - body.size());
            if (body.size() > releaseRecordLimit)
                stop();
        }
    };
    const QMetaObject::Connection announced = connect(reply, &QNetworkReply::metaDataChanged, reply, [&] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (!tooLong && length.isValid() && length.toLongLong() > releaseRecordLimit)
            stop();
    });
    const QMetaObject::Connection arriving = connect(reply, &QNetworkReply::readyRead, reply, take);
    co_await reply.get();
    disconnect(announced);
    disconnect(arriving);
    if (isGone(self) || !reply)
        co_return;
    reply->deleteLater();
    take();

    const QString failed = QStringLiteral("Update-Prüfung fehlgeschlagen");
    if (tooLong || transferFailed(*reply)) {
        if (!silent)
            setStatusText(failed);
        co_return;
    }
    const QString defaultUrl = m_settings.apiBase + QStringLiteral("/api/download/") +
                               m_settings.platformKey + QStringLiteral("?channel=update");
    ReleaseRecord release;
    switch (ReleaseRecord::read(body, m_settings.platformKey, m_settings.version, defaultUrl, release)) {
    case ReleaseRecord::Reading::notJson:
        if (!silent)
            setStatusText(failed);
        co_return;
    case ReleaseRecord::Reading::noEntry:
        if (!silent)
            setStatusText(currentText(m_settings.version));
        co_return;
    case ReleaseRecord::Reading::release:
        break;
    }

    if (m_settings.versionCode < release.versionCode && release.updateSha256.size() == 64) {
        setAvailableVersion(release.version);
        m_pendingZipUrl = release.updateUrl;
        m_pendingSha256 = release.updateSha256;
        m_pendingVersionCode = release.versionCode;
        setStatusText(QStringLiteral("Update ") + release.version + QStringLiteral(" verfügbar"));
        if (silent && canInstallSilently(release.versionCode))
            co_await downloadAndApplyUpdate();
        co_return;
    }
    setAvailableVersion(std::nullopt);
    setStatusText(currentText(m_settings.version));
}

QCoro::Task<> NativeUpdater::downloadAndApplyUpdate()
{
    if (m_isBusy || !m_pendingZipUrl || !m_pendingSha256)
        co_return;
    const QUrl url(*m_pendingZipUrl);
    if (!isDownloadUrl(url))
        co_return;
    const QString expectedSha256 = *m_pendingSha256;
    const qint64 versionCode = m_pendingVersionCode;
    QPointer<NativeUpdater> self(this);

    setIsBusy(true);
    setStatusText(QStringLiteral("Lade Update ") + m_availableVersion.value_or(QString()) + ellipsis);
    m_attempts.rememberStarted(versionCode);

    // A bundle the swap cannot replace is not worth a download.
    const std::optional<QString> current = currentBundle();
    if (current && !isReplaceable(*current)) {
        fail(updateFailed);
        co_return;
    }
    const std::optional<QString> workFolder = UpdateStaging::createWorkFolder(m_settings.temporaryFolder);
    if (!workFolder) {
        fail(updateFailed);
        co_return;
    }

    const std::optional<QString> failure =
        co_await download(url, UpdateStaging::archivePath(*workFolder), expectedSha256);
    if (isGone(self)) {
        // Only the archive lies there; the application may already have stopped its worker threads.
        FolderRemoval::remove(*workFolder);
        co_return;
    }
    if (failure) {
        co_await removeWorkFolder(*workFolder);
        if (!isGone(self))
            fail(*failure);
        co_return;
    }

    // The worker cleans up after itself: a failed or cancelled installation leaves nothing, a ready
    // bundle outside a bundle replaces those of earlier tries, which only fill the disk.
    // Named before it is awaited: GCC 12 destroys the captures of a temporary in a co_await twice.
    QFuture<UpdateStaging::Outcome> staging =
        QtConcurrent::run([workFolder = *workFolder, publicKey = m_settings.publicKey, versionCode,
                           limits = m_settings.unpackLimits, temporaryFolder = m_settings.temporaryFolder,
                           cancel = m_cancel, replacing = current.has_value()] {
            const UpdateStaging::Outcome staged =
                UpdateStaging::run(workFolder, publicKey, versionCode, limits, *cancel);
            if (staged != UpdateStaging::Outcome::staged || cancel->load())
                FolderRemoval::remove(workFolder);
            else if (!replacing)
                UpdateStaging::removeOtherWorkFolders(temporaryFolder, workFolder);
            return staged;
        });
    const UpdateStaging::Outcome outcome = co_await staging;
    if (isGone(self))
        co_return;
    switch (outcome) {
    case UpdateStaging::Outcome::writeFailed:
    case UpdateStaging::Outcome::cancelled:
        fail(updateFailed);
        co_return;
    case UpdateStaging::Outcome::unpackFailed:
        fail(QStringLiteral("Entpacken fehlgeschlagen"));
        co_return;
    case UpdateStaging::Outcome::signatureInvalid:
        fail(QStringLiteral("Signatur ungültig"));
        co_return;
    case UpdateStaging::Outcome::staged:
        break;
    }

    const QString newBundle = UpdateStaging::newBundle(*workFolder);
    if (!current) {
        setIsBusy(false);
        setStatusText(QStringLiteral("Bereit in ") + newBundle);
        co_return;
    }
    if (!BundleSwap::start(m_settings.processId, *current, newBundle, *workFolder)) {
        co_await removeWorkFolder(*workFolder);
        if (!isGone(self))
            fail(updateFailed);
        co_return;
    }
    // Busy to the end: the status line keeps its download text until the program is gone.
    if (m_settings.terminate)
        m_settings.terminate();
}

QCoro::Task<std::optional<QString>> NativeUpdater::download(QUrl url, QString archivePath,
                                                            QString expectedSha256)
{
    QPointer<NativeUpdater> self(this);
    QFile file(archivePath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
        co_return updateFailed;

    QNetworkRequest request(url);
    request.setTransferTimeout(m_settings.downloadTimeoutMs);
    QPointer<QNetworkReply> reply = m_network.get(request);
    // Without a bound Qt's network thread buffers whatever arrives faster than it is written.
    reply->setReadBufferSize(downloadBufferBytes);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    const qint64 limit = m_settings.maxDownloadBytes;
    qint64 received = 0;
    std::optional<QString> stopped;
    // Stops in the event loop: aborting inside a signal of the reply would resume this task there.
    const auto stop = [&](const QString& text) {
        stopped = text;
        QMetaObject::invokeMethod(reply, &QNetworkReply::abort, Qt::QueuedConnection);
    };
    // Only a 200 answer is the archive, written and hashed as it comes; anything else is read and
    // dropped. Either is cut off past the limit.
    const auto take = [&] {
        const bool archive = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200;
        while (!stopped && reply->bytesAvailable() > 0) {
            const QByteArray chunk = reply->read(256 * 1024);
            received += chunk.size();
            if (received > limit)
                stop(downloadFailed);
            else if (archive && file.write(chunk) != chunk.size())
                stop(updateFailed);
            else if (archive)
                hash.addData(chunk);
        }
    };
    const QMetaObject::Connection announced = connect(reply, &QNetworkReply::metaDataChanged, reply, [&] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (!stopped && length.isValid() && length.toLongLong() > limit)
            stop(downloadFailed);
    });
    const QMetaObject::Connection arriving = connect(reply, &QNetworkReply::readyRead, reply, take);
    co_await reply.get();
    disconnect(announced);
    disconnect(arriving);
    if (isGone(self) || !reply)
        co_return updateFailed;
    reply->deleteLater();
    take();
    if (stopped)
        co_return stopped;
    if (transferFailed(*reply))
        co_return updateFailed;
    if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200)
        co_return downloadFailed;
    file.close();
    if (file.error() != QFileDevice::NoError)
        co_return updateFailed;
    if (QString::fromLatin1(hash.result().toHex()) != expectedSha256)
        co_return QStringLiteral("SHA-256 Prüfung fehlgeschlagen");
    co_return std::nullopt;
}

bool NativeUpdater::canInstallSilently(qint64 versionCode) const
{
    const std::optional<QString> current = currentBundle();
    return !m_settings.publicKey.isEmpty() && current && isReplaceable(*current) &&
           !m_attempts.wasTried(versionCode);
}

bool NativeUpdater::isReplaceable(const QString& bundle)
{
    const QFileInfo info(bundle);
    return info.isDir() && !info.isSymLink() && ::access(QFile::encodeName(bundle).constData(), W_OK) == 0 &&
           ::access(QFile::encodeName(info.absolutePath()).constData(), W_OK) == 0;
}

void NativeUpdater::setStatusText(const QString& value)
{
    m_statusText = value;
    Q_EMIT statusTextChanged();
}

void NativeUpdater::setAvailableVersion(const std::optional<QString>& value)
{
    m_availableVersion = value;
    Q_EMIT availableVersionChanged();
}

void NativeUpdater::setIsBusy(bool value)
{
    m_isBusy = value;
    Q_EMIT isBusyChanged();
}

QCoro::Task<> NativeUpdater::removeWorkFolder(QString workFolder)
{
    // A failed installation leaves nothing behind; the next try starts afresh.
    QFuture<void> removal = QtConcurrent::run([workFolder] { FolderRemoval::remove(workFolder); });
    co_await removal;
}

void NativeUpdater::fail(const QString& text)
{
    setIsBusy(false);
    setStatusText(text);
}

std::optional<QString> NativeUpdater::currentBundle() const
{
    return BundleSwap::bundleOf(m_settings.programPath);
}
