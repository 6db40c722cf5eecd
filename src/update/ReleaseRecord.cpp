/*
 * Parses the release record's JSON and picks the entry for one platform key. Fields that are
 * absent or of the wrong type get fallback values.
 */
#include "ReleaseRecord.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace {

// An integral JSON number; fractions, booleans and texts do not count.
std::optional<qint64> integer(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // For example, 12.0 passes and gives 12, while 12.5 fails the trunc comparison; magnitudes
    // past the bound are refused before the cast.
    if (std::trunc(number) != number || std::fabs(number) > 9007199254740992.0)
        return std::nullopt;
    return qint64(number);
}

} // namespace

ReleaseRecord::Reading ReleaseRecord::read(const QByteArray& body, const QString& platformKey,
                                           const QString& defaultVersion, const QString& defaultUrl,
                                           ReleaseRecord& out)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError)
        return Reading::notJson;
    // On a non-object document or a missing key these lookups yield undefined values or empty
    // objects, so they cannot fail before the check below.
    const QJsonValue platforms = document.object().value(QStringLiteral("platforms"));
    const QJsonValue entry = platforms.toObject().value(platformKey);
    if (!document.isObject() || !platforms.isObject() || !entry.isObject())
        return Reading::noEntry;

    const QJsonObject release = entry.toObject();
    // A missing or fractional code becomes 0, which is never newer than a build with a positive
    // code.
    out.versionCode = integer(release.value(QStringLiteral("version_code"))).value_or(0);
    const QJsonValue version = release.value(QStringLiteral("version"));
    out.version = version.isString() ? version.toString() : defaultVersion;
    const QJsonValue url = release.value(QStringLiteral("update_url"));
    out.updateUrl = url.isString() ? url.toString() : defaultUrl;
    // A non-string hash becomes empty. Lowering it lets an uppercase digest match the lowercase
    // hex of the computed hash.
    out.updateSha256 = release.value(QStringLiteral("update_sha256")).toString().toLower();
    return Reading::release;
}
