/*
 * Declares the demo server's request router, which borrows the workspace and session book it is
 * built with and keeps one flag of its own: whether registration is open.
 */
#pragma once

#include "DemoWorkspace.h"
#include "RecordedRequest.h"
#include "ScriptedAnswer.h"
#include "SessionBook.h"

#include <QStringList>
#include <optional>

// The built-in routes of the demo server: sign-in, registration, sign-out, bootstrap, invites,
// message pages and image files. Every refusal carries a German "error" text.
class DemoApi
{
public:
    // Both references are held, not owned, and must outlive the router.
    DemoApi(DemoWorkspace& workspace, SessionBook& sessions);

    // The single entry point: every request goes through here, and the private handlers are
    // reached only from it.
    ScriptedAnswer answer(const RecordedRequest& request);

    // Read by bootstrap, which reports it as "registration_open" with or without a session.
    bool registrationOpen() const { return m_registrationOpen; }
    // Closing registration makes the register route answer 403; it starts open.
    void setRegistrationOpen(bool open) { m_registrationOpen = open; }

private:
    ScriptedAnswer login(const RecordedRequest& request);
    ScriptedAnswer registerAccount(const RecordedRequest& request);
    ScriptedAnswer logout(const RecordedRequest& request);
    ScriptedAnswer bootstrap(const RecordedRequest& request);
    ScriptedAnswer joinInvite(const QString& userId, const QString& code);
    ScriptedAnswer createInvite(const QString& userId, const QString& serverId);
    ScriptedAnswer messages(const RecordedRequest& request, const QString& userId, const QString& channelId);
    ScriptedAnswer upload(const QString& name) const;

    ScriptedAnswer signedIn(const QString& userId);
    std::optional<SessionBook::Session> session(const RecordedRequest& request) const;

    // Shared with whatever else holds the same workspace, so changes made by handlers are seen
    // there too.
    DemoWorkspace& m_workspace;
    SessionBook& m_sessions;
    bool m_registrationOpen = true;
};
