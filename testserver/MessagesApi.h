#pragma once

#include "DemoWorkspace.h"
#include "RecordedRequest.h"
#include "ScriptedAnswer.h"
#include "SessionBook.h"

#include <QJsonObject>
#include <QObject>
#include <QStringList>
#include <functional>
#include <optional>

class QWebSocket;
class RealtimeHub;

// The message side of the demo server: posting, editing, deleting, reactions, poll votes, pins, search
// and uploads. Clients learn of every change, their own included, only through the realtime events
// sent here, each built for its reader and sent to the sockets of everyone who can read the channel.
// A "typing_start" from one socket goes to the channel's readers on the other sockets as "typing".
class MessagesApi final : public QObject
{
    Q_OBJECT
public:
    MessagesApi(DemoWorkspace& workspace, SessionBook& sessions, RealtimeHub& hub, QObject* parent = nullptr);

    // The answer to a message route; none for any other request.
    std::optional<ScriptedAnswer> answer(const RecordedRequest& request);

    static constexpr qsizetype maxUploadBytes = 8 * 1024 * 1024;

private:
    using EventFor = std::function<QJsonObject(const QString& readerId)>;

    ScriptedAnswer post(const QString& userId, const QString& channelId, const QJsonObject& body);
    ScriptedAnswer edit(const QString& userId, const QString& messageId, const QJsonObject& body);
    ScriptedAnswer remove(const QString& userId, const QString& messageId);
    ScriptedAnswer react(const QString& userId, const QString& messageId, const QJsonObject& body);
    ScriptedAnswer vote(const QString& userId, const QString& messageId, const QJsonObject& body);
    ScriptedAnswer pin(const QString& userId, const QString& messageId);
    ScriptedAnswer search(const QString& userId, const QString& query) const;
    ScriptedAnswer upload(const RecordedRequest& request);

    void heard(QWebSocket* from, const QString& bearerToken, const QJsonObject& message);
    // Sends the event to the sockets of the channel's readers, but `except`.
    void publish(const QString& channelId, const EventFor& eventFor, const QWebSocket* except = nullptr);
    void publishUpdate(const QString& type, const DemoWorkspace::Message& message);
    // The message, when the user may see it.
    DemoWorkspace::Message* visibleMessage(const QString& userId, const QString& messageId);
    bool mayModerate(const QString& userId, const QString& channelId) const;
    QStringList readableChannels(const QString& userId) const;

    DemoWorkspace& m_workspace;
    SessionBook& m_sessions;
    RealtimeHub& m_hub;
};
