#pragma once

#include "DemoWorkspace.h"
#include "SessionBook.h"

#include <QJsonObject>
#include <QObject>

class QWebSocket;
class RealtimeHub;

// Voice rooms over the realtime connection: joining, leaving and state changes update the room and
// are announced to everyone who can see it; audio goes to the other members, cues to the whole room.
class VoiceRoomsApi final : public QObject
{
    Q_OBJECT
public:
    VoiceRoomsApi(DemoWorkspace& workspace, SessionBook& sessions, RealtimeHub& hub,
                  QObject* parent = nullptr);

private:
    void heard(QWebSocket* from, const QString& bearerToken, const QJsonObject& message);
    void join(const QString& userId, const QJsonObject& message);
    void leave(const QString& userId);
    void changeState(const QString& userId, const QJsonObject& message);
    void relayAudio(QWebSocket* from, const QString& userId, const QJsonObject& message);
    void echoCue(const QString& userId, const QJsonObject& message);

    // The room the user sits in, or an empty text.
    QString roomOf(const QString& userId) const;
    void announceRoom(const QString& channelId);
    // Sends to the sockets of signed-in users for whom `wanted` holds.
    void sendTo(const std::function<bool(const QString& userId)>& wanted, const QJsonObject& event,
                const QWebSocket* except = nullptr);

    DemoWorkspace& m_workspace;
    SessionBook& m_sessions;
    RealtimeHub& m_hub;
};
