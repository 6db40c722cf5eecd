#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

// The in-memory state of the demo server: accounts, servers, conversations, friendships, voice rooms,
// messages, invites and uploaded files. Views for one user are built by WorkspaceView.
class DemoWorkspace
{
public:
    struct Account
    {
        QJsonObject user; // the full user record, e-mail included
        bool demo = true; // demo accounts sign in with the shared demo password
        QByteArray salt;  // accounts created by registration keep only a salted hash
        QByteArray passwordHash;
    };

    struct Member
    {
        QString userId;
        QString roleId;
        QString nickname;
    };

    struct Server
    {
        QJsonObject info; // id, name, description, icon_url, banner_color, owner_id, is_public
        QJsonArray categories;
        QJsonArray channels;
        QJsonArray roles;
        QJsonObject unreadByChannel;
        QJsonObject mentionsByChannel;
        QList<Member> members;

        QString id() const { return info.value(QStringLiteral("id")).toString(); }
        const Member* member(const QString& userId) const;
        bool hasChannel(const QString& channelId) const;
    };

    struct Dm
    {
        QString id;
        QStringList userIds;
        QHash<QString, int> unreadFor;
    };

    struct Relation
    {
        QString from;
        QString to;
        bool accepted = false;
    };

    struct VoiceSeat
    {
        QString userId;
        bool muted = false;
        bool deafened = false;
        bool speaking = false;
    };

    struct Vote
    {
        QString text;        // the emoji of a reaction or the text of a poll option
        QStringList userIds; // who reacted or voted
    };

    struct Message
    {
        QString id;
        QString channelId;
        QString authorId;
        QString content;
        qint64 createdAt = 0;
        std::optional<qint64> editedAt;
        QString replyToId;
        bool pinned = false;
        QJsonArray attachments;
        QList<Vote> reactions;
        QString pollQuestion;
        QList<Vote> pollOptions;
        bool pollMulti = false;
    };

    struct File
    {
        QByteArray bytes;
        QByteArray mimeType;
    };

    // Accounts
    QString demoPassword() const { return m_demoPassword; }
    void setDemoPassword(const QString& password) { m_demoPassword = password; }
    void addDemoUser(const QJsonObject& user);
    QString registerUser(const QString& username, const QString& displayName, const QString& email,
                         const QString& password);
    bool usernameTaken(const QString& username) const;
    std::optional<QString> userIdFor(const QString& username) const;
    std::optional<QString> checkLogin(const QString& username, const QString& password) const;
    const Account* account(const QString& userId) const;
    Account* editAccount(const QString& userId)
    {
        return const_cast<Account*>(account(userId));
    } // null if none

    // Servers and invites
    void addServer(const Server& server);
    const QList<Server>& servers() const { return m_servers; }
    const Server* server(const QString& serverId) const;
    const Server* serverOfChannel(const QString& channelId) const;
    Server* editServer(const QString& serverId)
    {
        return const_cast<Server*>(server(serverId));
    } // null if none
    void join(const QString& serverId, const QString& userId);
    void addInvite(const QString& code, const QString& serverId);
    std::optional<QString> inviteTarget(const QString& code) const;
    QString createInvite(const QString& serverId);

    // Conversations, friendships, voice rooms
    void addDm(const Dm& dm) { m_dms.append(dm); }
    const QList<Dm>& dms() const { return m_dms; }
    const Dm* dm(const QString& dmId) const;
    void addRelation(const Relation& relation) { m_relations.append(relation); }
    const QList<Relation>& relations() const { return m_relations; }
    QList<Relation>& editRelations() { return m_relations; }
    void setVoiceRoom(const QString& channelId, const QList<VoiceSeat>& seats);
    const QMap<QString, QList<VoiceSeat>>& voiceRooms() const { return m_voiceRooms; }

    // Messages, oldest first per channel
    QString addMessage(Message message); // assigns the id
    QList<Message> messages(const QString& channelId) const { return m_messages.value(channelId); }
    std::optional<Message> message(const QString& channelId, const QString& messageId) const;
    Message* findMessage(const QString& messageId); // in any channel, to change in place; null if none
    bool removeMessage(const QString& messageId);
    bool canRead(const QString& userId, const QString& channelId) const;

    // Files under "/uploads/"
    void addFile(const QString& name, const File& file) { m_files.insert(name, file); }
    std::optional<File> file(const QString& name) const;

private:
    static QByteArray passwordHash(const QByteArray& salt, const QString& password);

    QString m_demoPassword = QStringLiteral("zorvik-demo");
    QList<Account> m_accounts;
    QList<Server> m_servers;
    QHash<QString, QString> m_invites; // code to server id
    QList<Dm> m_dms;
    QList<Relation> m_relations;
    QMap<QString, QList<VoiceSeat>> m_voiceRooms;
    QHash<QString, QList<Message>> m_messages;
    QHash<QString, File> m_files;
    int m_nextMessage = 1;
};
