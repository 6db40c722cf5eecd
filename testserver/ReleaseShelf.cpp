#include "ReleaseShelf.h"

#include <QCryptographicHash>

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

    const QString downloads = QStringLiteral("/api/download/");
    if (!path.startsWith(downloads))
        return std::nullopt;
    const auto archive = m_archives.constFind(path.mid(downloads.size()));
    if (archive == m_archives.cend())
        return ScriptedAnswer::error(404, QStringLiteral("Nicht gefunden."));
    ScriptedAnswer answer;
    answer.body = *archive;
    answer.contentType = "application/zip";
    return answer;
}
