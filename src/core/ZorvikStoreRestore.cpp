#include "ZorvikStore.h"

#include "KeychainStore.h"
#include "LocalCache.h"

QCoro::Task<> ZorvikStore::restoreSession()
{
    QPointer<ZorvikStore> self(this);
    if (m_services.keychain) {
        // Both reads go out at once; the keyring answers them in order, at its own pace.
        auto session = m_services.keychain->load(QStringLiteral("session_token"));
        auto csrf = m_services.keychain->load(QStringLiteral("csrf_token"));
        std::optional<QString> sessionToken = co_await std::move(session);
        std::optional<QString> csrfToken = co_await std::move(csrf);
        if (!self)
            co_return;
        m_sessionToken = std::move(sessionToken);
        m_csrfToken = std::move(csrfToken);
    }

    // An empty session token still counts as a session: bootstrap decides later.
    if (m_sessionToken && m_services.cache) {
        if (auto snapshot = m_services.cache->loadWorkspace()) {
            setMe(snapshot->user);
            setServers(std::move(snapshot->servers));
            setDms(std::move(snapshot->dms));
            setFriends(std::move(snapshot->friends));
            setIsAuthenticated(true);
            setIsBootstrapping(false);
        }
    }
    m_sessionRestored = true;
    Q_EMIT sessionRestored();
}
