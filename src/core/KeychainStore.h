#pragma once

#include "platform/SecretStore.h"

#include <QString>

#include <optional>

// The session tokens in the desktop's Secret Service, one item per key under one service name.
// Without a Secret Service every operation yields none or does nothing; tokens never go to a
// plain file instead.
class KeychainStore
{
public:
    explicit KeychainStore(QString service = defaultService());
    virtual ~KeychainStore();
    KeychainStore(const KeychainStore&) = delete;
    KeychainStore& operator=(const KeychainStore&) = delete;

    static QString defaultService();
    static KeychainStore& shared();

    // Replaces whatever was stored under `key`.
    virtual void save(const QString& key, const QString& value);
    // The text stored under `key`; none when missing, unreadable or not UTF-8.
    virtual std::optional<QString> load(const QString& key);
    virtual void remove(const QString& key);

private:
    SecretStore m_secrets;
};
