/*
 * Holds a release record plus per-platform archives, scripted download answers and
 * endless-download flags, and turns GET requests into answers. publish keeps an archive and its
 * record entry in step. answer looks first for a scripted download answer, then for an archive,
 * and otherwise gives 404. streamEndless writes straight to the socket instead of producing an
 * answer.
 */
#include "ReleaseShelf.h"

#include <QCryptographicHash>
#include <QTcpSocket>

namespace {

const QString downloads = QStringLiteral("/api/download/");

} // namespace

void ReleaseShelf::publish(const QString& platform, const QString& version, qint64 versionCode,
                           const QByteArray& archive)
{
    setArchive(platform, archive);
    setEntry(platform,
             QJsonObject{{QStringLiteral("version"), version},
                         {QStringLiteral("version_code"), versionCode},
                         {QStringLiteral("update_sha256"),
                          QString::fromLatin1(
                              QCryptographicHash::hash(archive, QCryptographicHash::Sha256).toHex())}});
}

void ReleaseShelf::setEntry(const QString& platform, const QJsonObject& entry)
{
    // QJsonObject::value returns a copy, so the platforms object is changed locally and written
    // back whole.
    QJsonObject platforms = m_record.value(QStringLiteral("platforms")).toObject();
    platforms.insert(platform, entry);
    m_record.insert(QStringLiteral("platforms"), platforms);
}

void ReleaseShelf::setArchive(const QString& platform, const QByteArray& archive)
{
    m_archives.insert(platform, archive);
}

std::optional<ScriptedAnswer> ReleaseShelf::answer(const RecordedRequest& request) const
{
    if (request.method != QStringLiteral("GET"))
        return std::nullopt;
    const QString path = request.decodedPath();
    if (path == QStringLiteral("/api/client/releases"))
        return ScriptedAnswer::json(200, m_record);

    if (!path.startsWith(downloads))
        return std::nullopt;
    // The platform is the rest of the path, so "/api/download/linux" looks up "linux"; a scripted
    // answer takes precedence over any archive stored for it.
    const auto odd = m_downloadAnswers.constFind(path.mid(downloads.size()));
    if (odd != m_downloadAnswers.cend())
        return *odd;
    const auto archive = m_archives.constFind(path.mid(downloads.size()));
    // A platform that has neither a scripted answer nor an archive gets 404.
    if (archive == m_archives.cend())
        return ScriptedAnswer::error(404, QStringLiteral("Nicht gefunden."));
    ScriptedAnswer answer;
    answer.body = *archive;
    answer.contentType = "application/zip";
    return answer;
}

void ReleaseShelf::setDownloadAnswer(const QString& platform, int status, const QByteArray& body)
{
    m_downloadAnswers.insert(platform, ScriptedAnswer{status, body, "application/octet-stream"});
}

void ReleaseShelf::setEndlessDownload(const QString& platform)
{
    m_endless.insert(platform);
}

bool ReleaseShelf::streamEndless(const RecordedRequest& request, QTcpSocket* socket) const
{
    const QString path = request.decodedPath();
    // The record path only streams once setEndlessRecord was called; download paths stream only
    // for platforms flagged by setEndlessDownload.
    const bool record = m_endlessRecord && path == QStringLiteral("/api/client/releases");
    if (!socket || request.method != QStringLiteral("GET") ||
        (!record && (!path.startsWith(downloads) || !m_endless.contains(path.mid(downloads.size())))))
        return false;
    // No length: the body ends only when the connection does.
    socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/zip\r\nConnection: close\r\n\r\n");
    // The block is captured by value, so the lambda keeps its own 64 KiB of zeros for as long as
    // the connection lasts.
    const QByteArray block(64 * 1024, '\0');
    // A block more whenever the last one left, so the server never buffers more than that.
    QObject::connect(socket, &QTcpSocket::bytesWritten, socket, [socket, block] {
        if (socket->bytesToWrite() < block.size())
            socket->write(block);
    });
    socket->write(block);
    return true;
}
