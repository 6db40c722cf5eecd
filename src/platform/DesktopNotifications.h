#pragma once

#include <QDBusConnection>
#include <QString>

// org.freedesktop.Notifications on the session bus. Calls are sent without waiting for the answer;
// without a notification server they are simply dropped.
class DesktopNotifications
{
public:
    explicit DesktopNotifications(QString appName, QDBusConnection bus = QDBusConnection::sessionBus());

    // One new notification (never replacing another) with the default message sound.
    // Both texts are plain text: the body is escaped for servers that render markup.
    void notify(const QString& summary, const QString& body) const;

    static QString escapeBody(const QString& text);

private:
    QString m_appName;
    QDBusConnection m_bus;
};
