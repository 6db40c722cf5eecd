#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <optional>

// This build's entry of the release record ("/api/client/releases"), read with the defaults a
// missing or mistyped key gets.
struct ReleaseRecord
{
    qint64 versionCode = 0;
    QString version;
    QString updateUrl;
    QString updateSha256; // lower-cased

    enum class Reading
    {
        release,
        noEntry,
        notJson
    };

    // The body as the server sent it; `platformKey` names this build's entry under "platforms".
    static Reading read(const QByteArray& body, const QString& platformKey, const QString& defaultVersion,
                        const QString& defaultUrl, ReleaseRecord& out);
};
