#pragma once

#include "platform/DesktopNotifications.h"

#include <QString>

#include <functional>

// Desktop notifications for events that arrive while the user is in another application.
class NativeNotifier
{
public:
    explicit NativeNotifier(std::function<bool()> isApplicationActive = defaultActive);
    virtual ~NativeNotifier();
    NativeNotifier(const NativeNotifier&) = delete;
    NativeNotifier& operator=(const NativeNotifier&) = delete;

    static NativeNotifier& shared();
    static bool defaultActive();

    // Linux notification servers ask nobody for permission.
    void requestAuthorization();
    // Shows one notification now, unless the application is active; never waits for the server.
    virtual void post(const QString& title, const QString& body);

private:
    std::function<bool()> m_isApplicationActive;
    DesktopNotifications m_notifications;
};
