#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <optional>

namespace ZorvikJson {
struct Access;
}

// A user as the server describes it; nickname and role fields refer to the server the record came with.
struct ZorvikUser
{
    QString id{};
    QString username{};
    QString display_name{};
    std::optional<QString> email{};
    std::optional<QString> avatar_url{};
    std::optional<QString> banner_color{};
    std::optional<QString> bio{};
    std::optional<QString> pronouns{};
    std::optional<QString> status{};
    std::optional<QString> status_emoji{};
    std::optional<QString> custom_status{};
    std::optional<QString> platform_role{};
    std::optional<QList<QString>> badges{};
    std::optional<bool> online{};
    std::optional<QString> nickname{};
    std::optional<QString> role_color{};
    std::optional<QString> role_name{};

    static std::optional<ZorvikUser> fromJson(const QJsonValue& value);
    QJsonObject toJson() const;

    QString effectiveName() const;
    // The name a screen reader reads: the same choice, but a name of blanks only is passed over, as
    // it would read as nothing.
    QString spokenName() const;
    QString initials() const;
    bool isOnline() const;

    bool operator==(const ZorvikUser&) const = default;

private:
    friend struct ZorvikJson::Access;
    static bool readJson(const QJsonValue& value, ZorvikUser& out);
};
