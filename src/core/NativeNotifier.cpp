/*
 * Shows desktop notifications through one named notification client. Each post is dropped while
 * the activity check given at construction reports the application active.
 */
#include "NativeNotifier.h"

#include "platform/AppActivity.h"

NativeNotifier::NativeNotifier(std::function<bool()> isApplicationActive)
    : m_isApplicationActive(std::move(isApplicationActive)), m_notifications(QStringLiteral("Zorvik"))
{}

NativeNotifier::~NativeNotifier() = default;

NativeNotifier& NativeNotifier::shared()
{
    static NativeNotifier notifier;
    return notifier;
}

bool NativeNotifier::defaultActive()
{
    return AppActivity::isActive();
}

void NativeNotifier::requestAuthorization() {}

void NativeNotifier::post(const QString& title, const QString& body)
{
    // The check runs at each post, so a notification is dropped, not held back, while the
    // application is active.
    if (m_isApplicationActive())
        return;
    m_notifications.notify(title, body);
}
