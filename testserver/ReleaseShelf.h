#pragma once

#include "RecordedRequest.h"
#include "ScriptedAnswer.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QSet>
#include <optional>

class QTcpSocket;

// The client releases the server offers: the record at "/api/client/releases" and one archive per
// platform at "/api/download/<platform>". Starts with no release for any platform. Besides real
// releases it serves what a broken or hostile server would: any archive (bombs, FIFO entries), any
// status with any body for the download, and a download that never ends.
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
    // The platform's download answers with this status and body instead of its archive.
    void setDownloadAnswer(const QString& platform, int status, const QByteArray& body);
    // The platform's download sends zeros without end and without a length, until the client hangs
    // up.
    void setEndlessDownload(const QString& platform);
    // The release record is sent the same way: zeros without end.
    void setEndlessRecord() { m_endlessRecord = true; }
    QJsonObject record() const { return m_record; }

    std::optional<ScriptedAnswer> answer(const RecordedRequest& request) const;
    // Starts the endless download on the socket when the request asks for one; false for any other.
    bool streamEndless(const RecordedRequest& request, QTcpSocket* socket) const;

private:
    QJsonObject m_record{{QStringLiteral("platforms"), QJsonObject()}};
    QHash<QString, QByteArray> m_archives;
    QHash<QString, ScriptedAnswer> m_downloadAnswers;
    QSet<QString> m_endless;
    bool m_endlessRecord = false;
};
