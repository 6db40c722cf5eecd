/*
 * Keeps the demo server's whole state in memory, in plain lists and hashes that are searched by
 * scanning for matching ids. There are two kinds of account. Demo accounts added through
 * addDemoUser sign in with the shared demo password. Accounts from registerUser keep a random salt
 * and a SHA-256 of salt plus password, and also get a generated avatar file. Servers, invites,
 * conversations, voice rooms, messages and files refer to each other only by id strings, so
 * canRead joins them by looking for the channel first among server channels and then among
 * conversations. Pointers returned by the lookups point into these lists and stay valid only until
 * that list changes.
 */
#include "DemoWorkspace.h"

#include "DemoImages.h"
#include "SessionBook.h"

#include <QCryptographicHash>

namespace {

const QString kId = QStringLiteral("id");
const QString kUsername = QStringLiteral("username");

} // namespace

const DemoWorkspace::Member* DemoWorkspace::Server::member(const QString& userId) const
{
    for (const Member& m : members) {
        if (m.userId == userId)
            return &m;
    }
    return nullptr;
}

bool DemoWorkspace::Server::hasChannel(const QString& channelId) const
{
    // Channels are JSON objects, so each channel's id is read from its "id" field.
    for (const QJsonValue channel : channels) {
        if (channel.toObject().value(kId).toString() == channelId)
            return true;
    }
    return false;
}

void DemoWorkspace::addDemoUser(const QJsonObject& user)
{
    // Demo accounts get no salt or hash, because checkLogin compares their password with the
    // shared demo password instead.
    m_accounts.append(Account{user, true, {}, {}});
}

QString DemoWorkspace::registerUser(const QString& username, const QString& displayName, const QString& email,
                                    const QString& password)
{
    // The avatar file name reuses the account id, so each registration stores its own upload,
    // named "avatar-" plus the id plus ".png" and served under "/uploads/".
    const QString id = QStringLiteral("usr_") + SessionBook::randomToken(9);
    const QString avatarFile = QStringLiteral("avatar-%1.png").arg(id);
    Account account;
    account.user = QJsonObject{{kId, id},
                               {kUsername, username},
                               {QStringLiteral("display_name"), displayName},
                               {QStringLiteral("email"), email},
                               {QStringLiteral("avatar_url"), QStringLiteral("/uploads/") + avatarFile},
                               {QStringLiteral("banner_color"), QStringLiteral("#5865F2")},
                               {QStringLiteral("status"), QStringLiteral("online")},
                               {QStringLiteral("platform_role"), QStringLiteral("user")},
                               {QStringLiteral("badges"), QJsonArray()}};
    account.demo = false;
    // A fresh salt for each account makes equal passwords hash to different values.
    account.salt = SessionBook::randomToken(16).toLatin1();
    account.passwordHash = passwordHash(account.salt, password);
    m_accounts.append(account);
    // The avatar is drawn in the same colour as banner_color above, since 0x58, 0x65, 0xF2 is
    // #5865F2.
    addFile(avatarFile, File{DemoImages::avatar(QColor(0x58, 0x65, 0xF2)), "image/png"});
    return id;
}

bool DemoWorkspace::usernameTaken(const QString& username) const
{
    return userIdFor(username).has_value();
}

std::optional<QString> DemoWorkspace::userIdFor(const QString& username) const
{
    for (const Account& a : m_accounts) {
        // The comparison ignores case, so "Demo" and "demo" count as the same name for
        // usernameTaken and for sign-in. The first matching account wins.
        if (a.user.value(kUsername).toString().compare(username, Qt::CaseInsensitive) == 0)
            return a.user.value(kId).toString();
    }
    return std::nullopt;
}

std::optional<QString> DemoWorkspace::checkLogin(const QString& username, const QString& password) const
{
    const std::optional<QString> id = userIdFor(username);
    // An unknown name and a name without an account both give nullopt, the same result as a wrong
    // password.
    const Account* a = id ? account(*id) : nullptr;
    if (!a)
        return std::nullopt;
    // Demo accounts compare the plain password with the shared one. Registered accounts hash the
    // attempt with their own salt and compare digests.
    const bool ok = a->demo ? password == m_demoPassword : passwordHash(a->salt, password) == a->passwordHash;
    return ok ? id : std::nullopt;
}

const DemoWorkspace::Account* DemoWorkspace::account(const QString& userId) const
{
    for (const Account& a : m_accounts) {
        if (a.user.value(kId).toString() == userId)
            return &a;
    }
    return nullptr;
}

void DemoWorkspace::addServer(const Server& server)
{
    m_servers.append(server);
}

const DemoWorkspace::Server* DemoWorkspace::server(const QString& serverId) const
{
    for (const Server& s : m_servers) {
        if (s.id() == serverId)
            return &s;
    }
    return nullptr;
}

const DemoWorkspace::Server* DemoWorkspace::serverOfChannel(const QString& channelId) const
{
    for (const Server& s : m_servers) {
        if (s.hasChannel(channelId))
            return &s;
    }
    return nullptr;
}

void DemoWorkspace::join(const QString& serverId, const QString& userId)
{
    for (Server& s : m_servers) {
        // Every server is visited, but only the one with the given id changes. A user who is
        // already a member is skipped, so joining twice keeps the one membership and its old role.
        if (s.id() != serverId || s.member(userId))
            continue;
        // Newcomers get the lowest role, which the demo servers list last.
        const QString role = s.roles.isEmpty() ? QString() : s.roles.last().toObject().value(kId).toString();
        // A server with no roles gives the newcomer an empty role id.
        s.members.append(Member{userId, role, {}});
    }
}

void DemoWorkspace::addInvite(const QString& code, const QString& serverId)
{
    // insert replaces any existing entry, so reusing a code points it at the new server.
    m_invites.insert(code, serverId);
}

std::optional<QString> DemoWorkspace::inviteTarget(const QString& code) const
{
    const auto it = m_invites.constFind(code);
    // A code whose server id matches no server reads as unknown, just like a code that was never
    // added.
    if (it == m_invites.cend() || !server(*it))
        return std::nullopt;
    return *it;
}

QString DemoWorkspace::createInvite(const QString& serverId)
{
    QString code;
    // The loop draws again until the code is unused, so a generated code never overwrites a seeded
    // code or another generated one.
    do {
        code = SessionBook::randomToken(6);
    } while (m_invites.contains(code));
    m_invites.insert(code, serverId);
    return code;
}

const DemoWorkspace::Dm* DemoWorkspace::dm(const QString& dmId) const
{
    for (const Dm& d : m_dms) {
        if (d.id == dmId)
            return &d;
    }
    return nullptr;
}

void DemoWorkspace::setVoiceRoom(const QString& channelId, const QList<VoiceSeat>& seats)
{
    // An empty seat list removes the room instead of storing an empty entry, so voiceRooms() only
    // ever lists occupied rooms.
    if (seats.isEmpty())
        m_voiceRooms.remove(channelId);
    else
        m_voiceRooms.insert(channelId, seats);
}

QString DemoWorkspace::addMessage(Message message)
{
    // One counter serves every channel, so ids are unique across the workspace: the first message
    // gets "msg_1" and the next gets "msg_2", whatever channel it is in. Numbers are not reused
    // after a removal.
    message.id = QStringLiteral("msg_%1").arg(m_nextMessage++);
    // operator[] creates a channel's list with its first message. Appending keeps arrival order,
    // which callers rely on for oldest-first.
    m_messages[message.channelId].append(message);
    return message.id;
}

std::optional<DemoWorkspace::Message> DemoWorkspace::message(const QString& channelId,
                                                             const QString& messageId) const
{
    // value() returns an empty list for an unknown channel, so a lookup creates no entry.
    for (const Message& m : m_messages.value(channelId)) {
        if (m.id == messageId)
            return m;
    }
    return std::nullopt;
}

DemoWorkspace::Message* DemoWorkspace::findMessage(const QString& messageId)
{
    // Only the id is known, so every channel is scanned. The returned pointer points into that
    // channel's list.
    for (QList<Message>& channel : m_messages) {
        for (Message& m : channel) {
            if (m.id == messageId)
                return &m;
        }
    }
    return nullptr;
}

bool DemoWorkspace::removeMessage(const QString& messageId)
{
    for (QList<Message>& channel : m_messages) {
        // The loop stops at the first channel where something was removed, because message ids are
        // unique.
        if (channel.removeIf([&](const Message& m) { return m.id == messageId; }) > 0)
            return true;
    }
    return false;
}

bool DemoWorkspace::canRead(const QString& userId, const QString& channelId) const
{
    // Server channels are checked first: membership in the server makes all of its channels
    // readable. Otherwise the id must name a conversation that includes the user. An unknown id is
    // never readable.
    if (const Server* s = serverOfChannel(channelId))
        return s->member(userId) != nullptr;
    const Dm* d = dm(channelId);
    return d && d->userIds.contains(userId);
}

std::optional<DemoWorkspace::File> DemoWorkspace::file(const QString& name) const
{
    const auto it = m_files.constFind(name);
    if (it == m_files.cend())
        return std::nullopt;
    return *it;
}

QByteArray DemoWorkspace::passwordHash(const QByteArray& salt, const QString& password)
{
    // The salt bytes come before the UTF-8 password, and the raw 32-byte SHA-256 digest is
    // returned without any encoding.
    return QCryptographicHash::hash(salt + password.toUtf8(), QCryptographicHash::Sha256);
}
