#include "NativeUpdater.h"

#include "BundleSwap.h"
#include "ReleaseRecord.h"
#include "UpdateStaging.h"
#include "core/Sha256.h"

#include <QCoreApplication>
#include <QCoroFuture>
#include <QCoroNetworkReply>
#include <QFileInfo>
#include <QNetworkReply>
#include <QPointer>
#include <QUrl>
#include <QtConcurrent>

namespace {

const QString ellipsis = QStringLiteral(" \u2026");

// A transfer that broke off, timed out, never reached a server or broke the protocol. Qt reports
// 4xx and 5xx statuses as errors too, but those are answers, not transfer failures.
bool transferFailed(const QNetworkReply& reply)
{
    const QNetworkReply::NetworkError error = reply.error();
    const bool fromStatus =
        (error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownContentError) ||
        (error >= QNetworkReply::InternalServerError && error <= QNetworkReply::UnknownServerError);
    return !reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid() ||
           (error != QNetworkReply::NoError && !fromStatus);
}

// Only web addresses are downloaded; a release record cannot point the updater at local files.
bool isDownloadUrl(const QUrl& url)
{
    return url.isValid() && !url.host().isEmpty() &&
           (url.scheme() == QStringLiteral("https") || url.scheme() == QStringLiteral("http"));
}

} // namespace

NativeUpdater::NativeUpdater(UpdaterSettings settings, QObject* parent)
    : QObject(parent), m_settings(std::move(settings)), m_statusText(currentText(m_settings.version))
{
    m_network.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

NativeUpdater::~NativeUpdater() = default;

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
    co_await reply.get();
    if (!self || !reply)
        co_return;
    reply->deleteLater();

    const QString failed = QStringLiteral("Update-Prüfung fehlgeschlagen");
    if (transferFailed(*reply)) {
        if (!silent)
            setStatusText(failed);
        co_return;
    }
    const QString defaultUrl = m_settings.apiBase + QStringLiteral("/api/download/") +
                               m_settings.platformKey + QStringLiteral("?channel=update");
    ReleaseRecord release;
    switch (ReleaseRecord::read(reply->readAll(), m_settings.platformKey, m_settings.version, defaultUrl,
                                release)) {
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
        setStatusText(QStringLiteral("Update ") + release.version + QStringLiteral(" verfügbar"));
        if (silent)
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
    QPointer<NativeUpdater> self(this);

    setIsBusy(true);
    setStatusText(QStringLiteral("Lade Update ") + m_availableVersion.value_or(QString()) + ellipsis);

    QNetworkRequest request(url);
    request.setTransferTimeout(m_settings.downloadTimeoutMs);
    QPointer<QNetworkReply> reply = m_network.get(request);
    co_await reply.get();
    if (!self || !reply)
        co_return;
    reply->deleteLater();
    if (transferFailed(*reply)) {
        fail(QStringLiteral("Update fehlgeschlagen"));
        co_return;
    }
    if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200) {
        fail(QStringLiteral("Download fehlgeschlagen"));
        co_return;
    }
    const QByteArray archive = reply->readAll();

    const QString digest = co_await QtConcurrent::run(&sha256Hex, archive);
    if (!self)
        co_return;
    if (digest != expectedSha256) {
        fail(QStringLiteral("SHA-256 Prüfung fehlgeschlagen"));
        co_return;
    }

    const UpdateStaging staging = co_await QtConcurrent::run(&UpdateStaging::run, m_settings.temporaryFolder,
                                                             archive, m_settings.publicKey);
    if (!self)
        co_return;
    switch (staging.outcome) {
    case UpdateStaging::Outcome::writeFailed:
        fail(QStringLiteral("Update fehlgeschlagen"));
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

    const std::optional<QString> current = currentBundle();
    if (!current) {
        setIsBusy(false);
        setStatusText(QStringLiteral("Bereit in ") + staging.newBundle);
        co_return;
    }
    if (!BundleSwap::start(m_settings.processId, *current, staging.newBundle, staging.workFolder)) {
        fail(QStringLiteral("Update fehlgeschlagen"));
        co_return;
    }
    // Busy to the end: the status line keeps its download text until the program is gone.
    if (m_settings.terminate)
        m_settings.terminate();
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

void NativeUpdater::fail(const QString& text)
{
    setIsBusy(false);
    setStatusText(text);
}

std::optional<QString> NativeUpdater::currentBundle() const
{
    const QFileInfo program(m_settings.programPath);
    const QString folder = program.absolutePath();
    if (m_settings.programPath.isEmpty() || !folder.endsWith(QStringLiteral(".app")) ||
        QFileInfo(folder).fileName() == QStringLiteral(".app"))
        return std::nullopt;
    return folder;
}
