#include "LocalCache.h"

#include "Sha256.h"
#include "model/ZorvikEndpoints.h"

#include <QCoroFuture>
#include <QCoroNetworkReply>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

namespace {

const QString workspaceFileName = QStringLiteral("workspace_v5.json");
constexpr int memoryImageLimit = 240;
constexpr int downloadTimeoutMs = 60000;
constexpr QFileDevice::Permissions ownerOnlyFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr QFileDevice::Permissions ownerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

void makeOwnerOnlyFolder(const QString& path)
{
    QDir().mkdir(path, ownerOnlyFolder);
    // Also tightens a folder left by an earlier version with wider access.
    QFile::setPermissions(path, ownerOnlyFolder);
}

// Replaces the file in one step, so a reader never sees half of it.
void writeAtomically(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.setPermissions(ownerOnlyFile);
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return;
    }
    file.commit();
}

QImage decodedFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QImage::fromData(file.readAll());
}

// Decodes a downloaded body and keeps its bytes on disk only when it is a picture.
QImage acceptedDownload(const QByteArray& body, const QString& path)
{
    QImage image = QImage::fromData(body);
    if (!image.isNull())
        writeAtomically(path, body);
    return image;
}

} // namespace

LocalCache::LocalCache(QString dir, QString apiBase)
    : m_dir(std::move(dir)),
      m_pictures(std::make_shared<Pictures>(m_dir + QStringLiteral("/ImageCache"), std::move(apiBase)))
{
    QDir().mkpath(QFileInfo(m_dir).absolutePath());
    makeOwnerOnlyFolder(m_dir);
    makeOwnerOnlyFolder(m_pictures->imageDir);
}

LocalCache::~LocalCache() = default;

LocalCache& LocalCache::shared()
{
    static LocalCache cache(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                                QStringLiteral("/Zorvik"),
                            ZorvikEndpoints::fromBuild().apiBase);
    return cache;
}

void LocalCache::saveWorkspace(const CachedWorkspace& workspace)
{
    dropPrefetchedWorkspace();
    writeAtomically(m_dir + u'/' + workspaceFileName,
                    QJsonDocument(workspace.toJson()).toJson(QJsonDocument::Compact));
}

namespace {

std::optional<CachedWorkspace> readWorkspaceFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return CachedWorkspace::fromJson(document.object());
}

} // namespace

std::optional<CachedWorkspace> LocalCache::loadWorkspace()
{
    if (m_prefetchedWorkspace) {
        QFuture<std::optional<CachedWorkspace>> pending = *std::exchange(m_prefetchedWorkspace, std::nullopt);
        return pending.result();
    }
    return readWorkspaceFile(m_dir + u'/' + workspaceFileName);
}

void LocalCache::prefetchWorkspace()
{
    if (!m_prefetchedWorkspace)
        m_prefetchedWorkspace = QtConcurrent::run(readWorkspaceFile, m_dir + u'/' + workspaceFileName);
}

void LocalCache::clearWorkspace()
{
    dropPrefetchedWorkspace();
    QFile::remove(m_dir + u'/' + workspaceFileName);
}

void LocalCache::dropPrefetchedWorkspace()
{
    // A read still on its way would hand out the file as it was before this change.
    if (m_prefetchedWorkspace) {
        m_prefetchedWorkspace->waitForFinished();
        m_prefetchedWorkspace.reset();
    }
}

QCoro::Task<std::optional<QImage>> LocalCache::fetchImage(QString urlStr)
{
    if (urlStr.isEmpty())
        co_return std::nullopt;
    const std::shared_ptr<Pictures> pictures = m_pictures;
    const std::optional<QString> full = pictures->fullUrl(urlStr);
    if (!full)
        co_return std::nullopt;
    if (std::optional<QImage> image = pictures->remembered(*full))
        co_return image;

    const QString path = pictures->imagePath(*full);
    const QImage fromDisk = co_await QtConcurrent::run(&decodedFile, path);
    if (!fromDisk.isNull()) {
        pictures->remember(*full, fromDisk);
        co_return fromDisk;
    }

    const QUrl url(*full);
    if (!url.isValid())
        co_return std::nullopt;
    QNetworkRequest request(url);
    request.setTransferTimeout(downloadTimeoutMs);
    std::unique_ptr<QNetworkReply> reply(pictures->network().get(request));
    co_await reply.get();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (reply->error() != QNetworkReply::NoError || !status.isValid() || status.toInt() < 200 ||
        status.toInt() > 299)
        co_return std::nullopt;

    const QImage downloaded = co_await QtConcurrent::run(&acceptedDownload, reply->readAll(), path);
    if (downloaded.isNull())
        co_return std::nullopt;
    pictures->remember(*full, downloaded);
    co_return downloaded;
}

LocalCache::Pictures::Pictures(QString folder, QString base)
    : imageDir(std::move(folder)), apiBase(std::move(base)), memoryImages(memoryImageLimit)
{}

std::optional<QString> LocalCache::Pictures::fullUrl(const QString& urlStr) const
{
    if (urlStr.startsWith(QStringLiteral("http")))
        return urlStr;
    QString full = apiBase + urlStr;
    // A relative text must not move the request to another server ("@other.host", ".other.host",
    // a port): then there is no picture rather than a request elsewhere.
    if (QUrl(full).authority() != QUrl(apiBase).authority())
        return std::nullopt;
    return full;
}

QString LocalCache::Pictures::imagePath(const QString& fullUrl) const
{
    return imageDir + u'/' + sha256Hex(fullUrl.toUtf8());
}

std::optional<QImage> LocalCache::Pictures::remembered(const QString& fullUrl) const
{
    QMutexLocker lock(&memoryLock);
    if (const QImage* image = memoryImages.object(fullUrl))
        return *image;
    return std::nullopt;
}

void LocalCache::Pictures::remember(const QString& fullUrl, const QImage& image)
{
    QMutexLocker lock(&memoryLock);
    memoryImages.insert(fullUrl, new QImage(image));
}

QNetworkAccessManager& LocalCache::Pictures::network()
{
    // Its own manager: pictures go out as plain GETs, without the session's headers or cookies.
    if (!networkManager)
        networkManager = std::make_unique<QNetworkAccessManager>();
    return *networkManager;
}
