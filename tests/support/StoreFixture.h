#pragma once

#include "ZorvikTestServer.h"
#include "core/KeychainStore.h"
#include "core/LocalCache.h"
#include "core/ZorvikStore.h"

#include <QMap>
#include <QSettings>
#include <QTemporaryDir>
#include <memory>

namespace zorvik::test {

// Keeps secrets in memory, for tests that are about the store rather than the keyring.
class MemoryKeychain : public KeychainStore
{
public:
    MemoryKeychain() : KeychainStore(QStringLiteral("org.zorvik.tests.memory")) {}

    void save(const QString& key, const QString& value) override { items.insert(key, value); }
    std::optional<QString> load(const QString& key) override
    {
        if (!items.contains(key))
            return std::nullopt;
        return items.value(key);
    }
    void remove(const QString& key) override { items.remove(key); }

    QMap<QString, QString> items;
};

// A running test server, a throwaway cache folder and user defaults, and stores built on them.
struct StoreFixture
{
    QTemporaryDir dir;
    ZorvikTestServer server;
    MemoryKeychain keychain;
    std::unique_ptr<LocalCache> cache;
    std::unique_ptr<QSettings> userDefaults;

    StoreFixture()
    {
        server.start();
        cache = std::make_unique<LocalCache>(dir.filePath(QStringLiteral("Zorvik")), server.apiBase());
        userDefaults =
            std::make_unique<QSettings>(dir.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat);
    }

    ZorvikEndpoints endpoints() const { return {server.apiBase(), server.wsUrl()}; }

    std::unique_ptr<ZorvikStore> makeStore(int requestTimeoutMs = 25000)
    {
        ZorvikStoreServices services;
        services.keychain = &keychain;
        services.cache = cache.get();
        services.userDefaults = userDefaults.get();
        services.requestTimeoutMs = requestTimeoutMs;
        return std::make_unique<ZorvikStore>(endpoints(), services);
    }
};

} // namespace zorvik::test
