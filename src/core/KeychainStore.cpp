/*
 * Wraps the secret store with a per-key hash of reads started early. prefetch fills the hash. load
 * takes a waiting read out of it, or starts a new one, and decodes the bytes as UTF-8. save and
 * remove drop any waiting read first, so a later load cannot return the value from before them.
 */
#include "KeychainStore.h"

#include <QCoroFuture>
#include <QStringDecoder>

KeychainStore::KeychainStore(QString service) : m_secrets(std::move(service)) {}

KeychainStore::~KeychainStore() = default;

QString KeychainStore::defaultService()
{
    return QStringLiteral("org.zorvik.desktop.native");
}

KeychainStore& KeychainStore::shared()
{
    static KeychainStore store;
    return store;
}

void KeychainStore::prefetch(const QStringList& keys)
{
    for (const QString& key : keys) {
        // A key whose read is already waiting is not read a second time.
        if (!m_prefetched.contains(key))
            m_prefetched.insert(key, m_secrets.read(key));
    }
}

QCoro::Task<> KeychainStore::save(QString key, QString value)
{
    m_prefetched.remove(key);
    // Delete first so that a save never leaves a second item beside the old one.
    m_secrets.erase(key);
    co_await m_secrets.writeText(key, value);
}

QCoro::Task<std::optional<QString>> KeychainStore::load(QString key)
{
    QFuture<std::optional<QByteArray>> pending =
        m_prefetched.contains(key) ? m_prefetched.take(key) : m_secrets.read(key);
    const std::optional<QByteArray> bytes = co_await pending;
    if (!bytes)
        co_return std::nullopt;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(*bytes);
    // The decoder is stateless, so a bad sequence yields none rather than text with replacement
    // characters.
    if (utf8.hasError())
        co_return std::nullopt;
    co_return text;
}

QCoro::Task<> KeychainStore::remove(QString key)
{
    m_prefetched.remove(key);
    co_await m_secrets.erase(key);
}
