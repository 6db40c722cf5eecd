#pragma once

#include "DemoWorkspace.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <optional>

// The workspace as one user sees it, as the JSON records the client reads.
class WorkspaceView
{
public:
    WorkspaceView(const DemoWorkspace& workspace, const QString& viewerId);

    QJsonObject bootstrap(const QString& csrfToken) const; // without "registration_open"
    QJsonObject me() const;                                // the viewer's own record, e-mail included
    QJsonObject user(const QString& userId) const;         // what others may see of a user
    QJsonObject server(const DemoWorkspace::Server& server) const;
    QJsonArray servers() const; // the viewer's servers
    QJsonObject dm(const DemoWorkspace::Dm& dm) const;
    QJsonArray dms() const; // latest activity first
    QJsonArray friends() const;
    QJsonObject voiceRooms() const; // the rooms of the viewer's servers
    QJsonObject participant(const DemoWorkspace::VoiceSeat& seat) const;
    QJsonObject message(const DemoWorkspace::Message& message) const;
    // Up to `limit` messages before `before` (all when absent), oldest first.
    QJsonObject messagePage(const QString& channelId, int limit, std::optional<qint64> before,
                            bool pinnedOnly) const;

private:
    QJsonObject author(const QString& userId, const QString& channelId) const;

    const DemoWorkspace& m_workspace;
    QString m_viewerId;
};
