#pragma once

#include "platform/SecretStore.h"

#include <QCoroTask>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

// The session tokens in the desktop's Secret Service, one item per key under one service name.
// Without a Secret Service every operation yields none or does nothing; tokens never go to a
// plain file instead. Operations run one after another in the order they were called, and none
// blocks the caller: the keyring may be waiting for the user to unlock it.
class KeychainStore
{
public:
    explicit KeychainStore(QString service = defaultService());
    virtual ~KeychainStore();
    KeychainStore(const KeychainStore&) = delete;
    KeychainStore& operator=(const KeychainStore&) = delete;

    static QString defaultService();
    static KeychainStore& shared();

    // Starts reading `keys` now, so that a later load() of each finds its answer on the way.
    void prefetch(const QStringList& keys);

    // Replaces whatever was stored under `key`. Takes effect in call order whether or not it is awaited.
    virtual QCoro::Task<> save(QString key, QString value);
    // The text stored under `key`; none when missing, unreadable or not UTF-8.
    virtual QCoro::Task<std::optional<QString>> load(QString key);
    // Takes effect in call order whether or not it is awaited.
    virtual QCoro::Task<> remove(QString key);

private:
    SecretStore m_secrets;
    QHash<QString, QFuture<std::optional<QByteArray>>> m_prefetched;
};
