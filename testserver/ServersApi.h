#pragma once

#include "DemoWorkspace.h"
#include "RecordedRequest.h"
#include "ScriptedAnswer.h"
#include "SessionBook.h"

#include <QJsonObject>
#include <optional>

class RealtimeHub;

// The server side of the demo server: the public directory, details with members, summaries, new
// servers from templates, new channels, leaving and joining public servers. A new channel reaches
// the members' sockets as "server_structure_updated".
class ServersApi
{
public:
    ServersApi(DemoWorkspace& workspace, const SessionBook& sessions, RealtimeHub& hub);

    // The answer to a server route; none for any other request.
    std::optional<ScriptedAnswer> answer(const RecordedRequest& request);

private:
    ScriptedAnswer discover(const QString& userId) const;
    ScriptedAnswer details(const QString& userId, const QString& serverId) const;
    ScriptedAnswer summary(const QString& userId, const QString& serverId) const;
    ScriptedAnswer create(const QString& userId, const QJsonObject& body);
    ScriptedAnswer createChannel(const QString& userId, const QString& serverId, const QJsonObject& body);
    ScriptedAnswer leave(const QString& userId, const QString& serverId);
    ScriptedAnswer joinPublic(const QString& userId, const QString& serverId);

    // The server, when the user is one of its members.
    const DemoWorkspace::Server* memberServer(const QString& userId, const QString& serverId) const;
    void announceStructure(const DemoWorkspace::Server& server);

    DemoWorkspace& m_workspace;
    const SessionBook& m_sessions;
    RealtimeHub& m_hub;
};
