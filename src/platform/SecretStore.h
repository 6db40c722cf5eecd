#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <optional>

// Synchronous access to the desktop's Secret Service through QtKeychain. QtKeychain is asynchronous
// and runs its jobs one after another on the thread of its first job, so every job of the process
// runs on one worker thread with its own event loop. Callers wait at most `bound`: a hung bus costs
// seconds, never the start-up. While a timed-out job is still outstanding every call fails at once,
// since later jobs would only queue behind it.
class SecretStore
{
public:
    explicit SecretStore(QString service, std::chrono::milliseconds bound = std::chrono::seconds(5));

    QString service() const { return m_service; }

    // Stores the UTF-8 text under `key`; false when the Secret Service did not confirm it.
    bool writeText(const QString& key, const QString& text);
    // The stored bytes, or none when there is no item or no Secret Service.
    std::optional<QByteArray> read(const QString& key);
    // True when the item is gone (also when there was none).
    bool erase(const QString& key);

private:
    QString m_service;
    std::chrono::milliseconds m_bound;
};
