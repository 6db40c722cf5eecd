#pragma once

#include "DemoWorkspace.h"
#include "RecordedRequest.h"
#include "ScriptedAnswer.h"
#include "SessionBook.h"

#include <QJsonObject>
#include <optional>

class RealtimeHub;

// The personal side of the demo server: the friends list, friend requests between accounts and
// their answers, opening direct-message conversations and saving one's profile. A saved profile
// reaches every signed-in socket as "presence_update".
class SocialApi
{
public:
    SocialApi(DemoWorkspace& workspace, const SessionBook& sessions, RealtimeHub& hub);

    // The answer to a friends, conversation or profile route; none for any other request.
    std::optional<ScriptedAnswer> answer(const RecordedRequest& request);

private:
    ScriptedAnswer friends(const QString& userId) const;
    ScriptedAnswer request(const QString& userId, const QJsonObject& body);
    ScriptedAnswer respond(const QString& userId, const QJsonObject& body);
    ScriptedAnswer openDm(const QString& userId, const QJsonObject& body);
    ScriptedAnswer updateProfile(const QString& userId, const QJsonObject& body);

    DemoWorkspace::Relation* relationBetween(const QString& a, const QString& b);
    void announcePresence(const QString& userId);

    DemoWorkspace& m_workspace;
    const SessionBook& m_sessions;
    RealtimeHub& m_hub;
};
