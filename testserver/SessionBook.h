#pragma once

#include <QHash>
#include <QString>
#include <optional>

// Sessions the server handed out: random bearer tokens, each with its user and CSRF token.
class SessionBook
{
public:
    struct Session
    {
        QString userId;
        QString csrfToken;
    };

    QString open(const QString& userId); // returns the new session token
    std::optional<Session> find(const QString& token) const;
    void close(const QString& token);

    static QString randomToken(int bytes);

private:
    QHash<QString, Session> m_sessions;
};
