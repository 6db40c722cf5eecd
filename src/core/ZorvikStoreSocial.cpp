/*
 * Sends friend requests and answers to them, opens DMs and saves profile edits through the REST
 * API. Replies go back into store properties through setters or editDms, so their change signals
 * fire. After a request or an answer, the friends list is reloaded from the server instead of
 * being edited locally.
 */
#include "ZorvikStore.h"

#include "StoreRequests.h"
#include "ZorvikResponses.h"

// Example: "  @alice " becomes "alice". "al@ice" also becomes "alice", because remove drops every
// "@", not only a leading one.
QCoro::Task<> ZorvikStore::sendFriendRequest(QString username)
{
    // Trimmed first, so a blank after a removed "@" stays part of the name.
    const QString name = username.trimmed().remove(QLatin1Char('@'));
    if (name.isEmpty())
        co_return;

    const QJsonObject body{{QStringLiteral("username"), name}};
    // The toast and the refresh happen only when performAction returns a value.
    if (!co_await performAction<NoAnswerRecord>(QStringLiteral("POST"),
                                                QStringLiteral("/api/friends/request"), body))
        co_return;
    showToast(QStringLiteral("Freundschaftsanfrage gesendet."));
    co_await refreshFriends();
}

QCoro::Task<> ZorvikStore::refreshFriends()
{
    // If the load fails, the current friends list stays as it is.
    if (auto response = co_await loadRecord<FriendsResp>(QStringLiteral("/api/friends")))
        setFriends(std::move(response->friends));
}

QCoro::Task<> ZorvikStore::respondFriendRequest(QString userId, QString action)
{
    // action is passed through unchanged; this code does not check its value.
    const QJsonObject body{{QStringLiteral("user_id"), userId}, {QStringLiteral("action"), action}};
    QPointer<ZorvikStore> self(this);
    co_await requestRaw(QStringLiteral("POST"), QStringLiteral("/api/friends/respond"), body);
    // Whatever came back, the server's list tells what became of the request.
    if (!self)
        co_return;
    co_await refreshFriends();
}

// A DM the list already holds is replaced in place and keeps its position. A new one goes to the
// front. Both cases emit one dmsChanged through editDms.
QCoro::Task<> ZorvikStore::openOrCreateDm(QString targetUserId)
{
    const QJsonObject body{{QStringLiteral("user_id"), targetUserId}};
    const auto response =
        co_await performAction<DmResp>(QStringLiteral("POST"), QStringLiteral("/api/dms"), body);
    if (!response)
        co_return;
    const ZorvikDm& dm = response->dm;
    editDms([&](QList<ZorvikDm>& dms) {
        for (ZorvikDm& existing : dms) {
            if (existing.id == dm.id) {
                existing = dm;
                return;
            }
        }
        dms.prepend(dm);
    });
    selectDm(dm);
}

QCoro::Task<> ZorvikStore::updateProfile(QString displayName, QString status, QString customStatus,
                                         QString bio)
{
    // All four go out exactly as passed, empty ones included.
    const QJsonObject body{{QStringLiteral("display_name"), displayName},
                           {QStringLiteral("status"), status},
                           {QStringLiteral("custom_status"), customStatus},
                           {QStringLiteral("bio"), bio}};
    auto response =
        co_await performAction<UserResp>(QStringLiteral("PATCH"), QStringLiteral("/api/users/me"), body);
    if (!response)
        co_return;
    // The user the server returns replaces me, so any value the server changed is what is shown.
    setMe(std::move(response->user));
    showToast(QStringLiteral("Profil gespeichert."));
}
