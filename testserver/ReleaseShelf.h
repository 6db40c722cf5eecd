#pragma once

#include "RecordedRequest.h"
#include "ScriptedAnswer.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <optional>

// The client releases the server offers: the record at "/api/client/releases" and one archive per
// platform at "/api/download/<platform>". Starts with no release for any platform.
class ReleaseShelf
{
public:
    // Offers `archive` as the platform's release with its digest; the record names no URL, so the
    // client downloads from the platform's default path.
    void publish(const QString& platform, const QString& version, qint64 versionCode,
                 const QByteArray& archive);
    // The platform's entry of the record, replaced as is (tests of odd records).
    void setEntry(const QString& platform, const QJsonObject& entry);
    // The archive behind "/api/download/<platform>", leaving the record alone.
    void setArchive(const QString& platform, const QByteArray& archive);
    QJsonObject record() const { return m_record; }

    std::optional<ScriptedAnswer> answer(const RecordedRequest& request) const;

private:
    QJsonObject m_record{{QStringLiteral("platforms"), QJsonObject()}};
    QHash<QString, QByteArray> m_archives;
};
