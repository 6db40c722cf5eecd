#pragma once

#include <QByteArray>
#include <QFuture>
#include <QString>

#include <chrono>
#include <optional>

// Asynchronous access to the desktop's Secret Service through QtKeychain. Every job of the process
// runs on one worker thread, in the order it was asked for, and nobody waits for it: the Secret
// Service may put up a password prompt, and that is answered at the user's pace. Only reaching the
// session bus is bounded: a bus that does not take the connection within `bound` counts as broken,
// and from then on every job fails at once.
class SecretStore
{
public:
    explicit SecretStore(QString service, std::chrono::milliseconds bound = std::chrono::seconds(5));

    QString service() const { return m_service; }

    // Stores the UTF-8 text under `key`; false when the Secret Service did not confirm it.
    QFuture<bool> writeText(const QString& key, const QString& text);
    // The stored bytes, or none when there is no item or no Secret Service.
    QFuture<std::optional<QByteArray>> read(const QString& key);
    // True when the item is gone (also when there was none).
    QFuture<bool> erase(const QString& key);

private:
    QString m_service;
    std::chrono::milliseconds m_bound;
};
