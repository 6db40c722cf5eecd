#include "LocalCache.h"

#include "Sha256.h"
#include "model/ZorvikEndpoints.h"

#include <QBuffer>
#include <QCoroFuture>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QMutexLocker>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <limits>

namespace {

const QString workspaceFileName = QStringLiteral("workspace_v5.json");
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

QImage decodedFile(const QString& path, const ShownSize& shown)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return shown.decode(file);
}

// Decodes a downloaded body and keeps its bytes on disk only when it is a picture.
QImage acceptedDownload(QByteArray body, const QString& path, const ShownSize& shown)
{
    QBuffer buffer(&body);
    buffer.open(QIODevice::ReadOnly);
    QImage image = shown.decode(buffer);
    if (!image.isNull())
        writeAtomically(path, body);
    return image;
}

// The body goes from the download thread to the worker pool; only the decoded picture comes back.
QFuture<QImage> downloadedPicture(PictureDownloader& downloader, const QUrl& url, const QString& path,
                                  const ShownSize& shown)
{
    return downloader.download(url)
        .then(QtFuture::Launch::Async,
              [path, shown](QByteArray body) { return acceptedDownload(std::move(body), path, shown); })
        .onCanceled([] { return QImage(); });
}

int kibibytes(qint64 bytes)
{
    return int(qMin<qint64>((bytes + 1023) / 1024, std::numeric_limits<int>::max()));
}

} // namespace

LocalCache::LocalCache(QString dir, QString apiBase, PictureCacheLimits limits)
    : m_dir(std::move(dir)), m_pictures(std::make_shared<Pictures>(m_dir + QStringLiteral("/ImageCache"),
                                                                   std::move(apiBase), limits))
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

QCoro::Task<std::optional<QImage>> LocalCache::fetchImage(QString urlStr, ShownSize shown)
{
    if (urlStr.isEmpty())
        co_return std::nullopt;
    const std::shared_ptr<Pictures> pictures = m_pictures;
    const std::optional<QString> full = pictures->fullUrl(urlStr);
    if (!full)
        co_return std::nullopt;
    const QString key = shown.memoryKey(*full);
    if (std::optional<QImage> image = pictures->remembered(key))
        co_return image;

    const QString path = pictures->imagePath(*full);
    const QImage fromDisk = co_await QtConcurrent::run(&decodedFile, path, shown);
    if (!fromDisk.isNull()) {
        pictures->remember(key, fromDisk);
        co_return fromDisk;
    }

    const QUrl url(*full);
    if (!url.isValid())
        co_return std::nullopt;
    const QImage downloaded = co_await downloadedPicture(pictures->downloader(), url, path, shown);
    if (downloaded.isNull())
        co_return std::nullopt;
    pictures->remember(key, downloaded);
    co_return downloaded;
}

LocalCache::Pictures::Pictures(QString imageDir, QString apiBase, PictureCacheLimits limits)
    : imageDir(std::move(imageDir)), apiBase(std::move(apiBase)), limits(limits),
      memoryImages(kibibytes(limits.memoryBytes))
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

std::optional<QImage> LocalCache::Pictures::remembered(const QString& key) const
{
    QMutexLocker lock(&memoryLock);
    if (const QImage* image = memoryImages.object(key))
        return *image;
    return std::nullopt;
}

void LocalCache::Pictures::remember(const QString& key, const QImage& image)
{
    // Every picture counts at least its share of the budget, so the count bound holds as well as the
    // byte bound. One larger than the whole budget is not kept.
    const int share = memoryImages.maxCost() / qMax(1, limits.memoryCount);
    QMutexLocker lock(&memoryLock);
    memoryImages.insert(key, new QImage(image), qMax(share, kibibytes(image.sizeInBytes())));
}

PictureDownloader& LocalCache::Pictures::downloader()
{
    // Its own thread and network manager: pictures go out as plain GETs, without the session's headers
    // or cookies.
    if (!downloads)
        downloads = std::make_unique<PictureDownloader>(limits.download);
    return *downloads;
}
