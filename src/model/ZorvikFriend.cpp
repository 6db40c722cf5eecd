/*
 * Reads and writes friends-list entries and turns one into a user record. id, username,
 * display_name and relationship are required; the six other fields are optional.
 */
#include "ZorvikFriend.h"

#include "ZorvikJson.h"

namespace {

const auto fields = std::tuple{
    ZORVIK_JSON_FIELD(ZorvikFriend, id),
    ZORVIK_JSON_FIELD(ZorvikFriend, username),
    ZORVIK_JSON_FIELD(ZorvikFriend, display_name),
    ZORVIK_JSON_FIELD(ZorvikFriend, avatar_url),
    ZORVIK_JSON_FIELD(ZorvikFriend, banner_color),
    ZORVIK_JSON_FIELD(ZorvikFriend, status),
    ZORVIK_JSON_FIELD(ZorvikFriend, custom_status),
    ZORVIK_JSON_FIELD(ZorvikFriend, platform_role),
    ZORVIK_JSON_FIELD(ZorvikFriend, online),
    ZORVIK_JSON_FIELD(ZorvikFriend, relationship),
};

} // namespace

bool ZorvikFriend::readJson(const QJsonValue& value, ZorvikFriend& out)
{
    return ZorvikJson::readRecord(value, out, fields);
}

std::optional<ZorvikFriend> ZorvikFriend::fromJson(const QJsonValue& value)
{
    return ZorvikJson::fromJson<ZorvikFriend>(value);
}

// Unlike asUser, this keeps relationship, so a stored entry reads back with the same relationship.
QJsonObject ZorvikFriend::toJson() const
{
    return ZorvikJson::writeRecord(*this, fields);
}

ZorvikUser ZorvikFriend::asUser() const
{
    // Copies every field but relationship; any ZorvikUser member not assigned here keeps its
    // default-constructed value.
    ZorvikUser user;
    user.id = id;
    user.username = username;
    user.display_name = display_name;
    user.avatar_url = avatar_url;
    user.banner_color = banner_color;
    user.status = status;
    user.custom_status = custom_status;
    user.platform_role = platform_role;
    user.online = online;
    return user;
}
