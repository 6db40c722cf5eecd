/*
 * Reads and writes a user record through one fields tuple and derives the names, initials and
 * presence shown for it. effectiveName and spokenName pick from nickname, then display_name, then
 * username, and initials builds on effectiveName. isOnline prefers the server's online flag over
 * the chosen status.
 */
#include "ZorvikUser.h"

#include "ZorvikInitials.h"
#include "ZorvikJson.h"

namespace {

const auto fields = std::tuple{
    ZORVIK_JSON_FIELD(ZorvikUser, id),
    ZORVIK_JSON_FIELD(ZorvikUser, username),
    ZORVIK_JSON_FIELD(ZorvikUser, display_name),
    ZORVIK_JSON_FIELD(ZorvikUser, email),
    ZORVIK_JSON_FIELD(ZorvikUser, avatar_url),
    ZORVIK_JSON_FIELD(ZorvikUser, banner_color),
    ZORVIK_JSON_FIELD(ZorvikUser, bio),
    ZORVIK_JSON_FIELD(ZorvikUser, pronouns),
    ZORVIK_JSON_FIELD(ZorvikUser, status),
    ZORVIK_JSON_FIELD(ZorvikUser, status_emoji),
    ZORVIK_JSON_FIELD(ZorvikUser, custom_status),
    ZORVIK_JSON_FIELD(ZorvikUser, platform_role),
    ZORVIK_JSON_FIELD(ZorvikUser, badges),
    ZORVIK_JSON_FIELD(ZorvikUser, online),
    ZORVIK_JSON_FIELD(ZorvikUser, nickname),
    ZORVIK_JSON_FIELD(ZorvikUser, role_color),
    ZORVIK_JSON_FIELD(ZorvikUser, role_name),
};

} // namespace

bool ZorvikUser::readJson(const QJsonValue& value, ZorvikUser& out)
{
    return ZorvikJson::readRecord(value, out, fields);
}

std::optional<ZorvikUser> ZorvikUser::fromJson(const QJsonValue& value)
{
    return ZorvikJson::fromJson<ZorvikUser>(value);
}

QJsonObject ZorvikUser::toJson() const
{
    return ZorvikJson::writeRecord(*this, fields);
}

// Example: nickname "", display_name "Ann", username "ann1" gives "Ann". An absent nickname is
// treated the same as an empty one.
QString ZorvikUser::effectiveName() const
{
    // Nothing is trimmed: a nickname of a single space is still a chosen name.
    if (nickname && !nickname->isEmpty())
        return *nickname;
    if (!display_name.isEmpty())
        return display_name;
    return username;
}

// Same order as effectiveName, but trimmed for the test only; the name returned keeps its blanks.
// Example: nickname " " with display_name "Ann" gives "Ann" here, where effectiveName gives " ".
QString ZorvikUser::spokenName() const
{
    if (nickname && !nickname->trimmed().isEmpty())
        return *nickname;
    if (!display_name.trimmed().isEmpty())
        return display_name;
    return username;
}

QString ZorvikUser::initials() const
{
    return zorvikInitials(effectiveName());
}

bool ZorvikUser::isOnline() const
{
    // The server's computed presence wins over the chosen status.
    if (online)
        return *online;
    // An absent status counts as offline.
    const QString effectiveStatus = status.value_or(QStringLiteral("offline"));
    // Any status other than these two counts as online. Example: "idle" gives true; "invisible"
    // gives false.
    return effectiveStatus != QLatin1String("offline") && effectiveStatus != QLatin1String("invisible");
}
