/*
 * Builds one Notify call for each notification and sends it on the configured bus without waiting
 * for a reply. Only the body goes through escapeBody first, which turns the three markup
 * characters into entities one character at a time.
 */
#include "DesktopNotifications.h"

#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QStringList>
#include <QVariantMap>

DesktopNotifications::DesktopNotifications(QString appName, QDBusConnection bus)
    : m_appName(std::move(appName)), m_bus(std::move(bus))
{}

void DesktopNotifications::notify(const QString& summary, const QString& body) const
{
    // The bus name, object path and interface are the fixed well-known ones, so whichever server
    // owns that name gets the call.
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    const uint replacesNone = 0;
    const int serverDefaultTimeout = -1;
    QVariantMap hints;
    hints.insert(QStringLiteral("sound-name"), QStringLiteral("message-new-instant"));
    // The arguments must follow Notify's order (application name, replaced id, icon, summary,
    // body, actions, hints, timeout), or the server rejects the call; icon and actions are sent
    // empty.
    call << m_appName << replacesNone << QString() << summary << escapeBody(body) << QStringList() << hints
         << serverDefaultTimeout;
    // The pending call that comes back is discarded, so errors and the returned id are never seen.
    m_bus.asyncCall(call);
}

QString DesktopNotifications::escapeBody(const QString& text)
{
    QString escaped;
    escaped.reserve(text.size());
    // Each character is checked on its own, so text that is already escaped is escaped again: "a<b
    // &amp;" becomes "a&lt;b &amp;amp;".
    for (const QChar c : text) {
        if (c == u'&')
            escaped += QStringLiteral("&amp;");
        else if (c == u'<')
            escaped += QStringLiteral("&lt;");
        else if (c == u'>')
            escaped += QStringLiteral("&gt;");
        else
            escaped += c;
    }
    return escaped;
}
