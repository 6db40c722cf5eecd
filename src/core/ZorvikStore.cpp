#include "ZorvikStore.h"

#include "KeychainStore.h"
#include "LocalCache.h"
#include "NativeNotifier.h"
#include "platform/Clipboard.h"
#include "voice/NativeVoiceEngine.h"

#include <QNetworkAccessManager>
#include <QSettings>

namespace {

const QString themeDefaultsKey = QStringLiteral("zorvik_theme");

} // namespace

ZorvikStore::ZorvikStore(ZorvikEndpoints endpoints, ZorvikStoreServices services, QObject* parent)
    : QObject(parent), m_endpoints(std::move(endpoints)), m_services(services),
      m_network(std::make_shared<QNetworkAccessManager>())
{
    setUpRealtimeTimers();
    // Every property already holds its initial value; the rest follows in order.
    if (m_services.userDefaults) {
        const QString stored = m_services.userDefaults->value(themeDefaultsKey).toString();
        if (const auto theme = ZorvikTheme::fromRawValue(stored))
            setTheme(*theme);
    }

    // Tokens, then the snapshot; finishes here unless the keyring takes its time.
    restoreSession();

    installVoiceHooks();
}

ZorvikStore::~ZorvikStore() = default;

ZorvikStore& ZorvikStore::shared()
{
    static QSettings userDefaults;
    static ZorvikStore instance(ZorvikEndpoints::fromBuild(), [] {
        ZorvikStoreServices services{&KeychainStore::shared(), &LocalCache::shared(),
                                     &NativeNotifier::shared(), &userDefaults};
        services.copyToClipboard = copyTextToClipboard;
        services.voice = &NativeVoiceEngine::shared();
        return services;
    }());
    return instance;
}

void ZorvikStore::persistTheme()
{
    // The start sets the stored theme again; that needs no write.
    if (!m_services.userDefaults || m_services.userDefaults->value(themeDefaultsKey) == m_theme.rawValue())
        return;
    m_services.userDefaults->setValue(themeDefaultsKey, m_theme.rawValue());
    // Written at once: a quit right after the change ends the process before a deferred write.
    m_services.userDefaults->sync();
}
