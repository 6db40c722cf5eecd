#include "KeychainStore.h"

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

void KeychainStore::save(const QString& key, const QString& value)
{
    // Delete first so that a save never leaves a second item beside the old one.
    m_secrets.erase(key);
    m_secrets.writeText(key, value);
}

std::optional<QString> KeychainStore::load(const QString& key)
{
    const std::optional<QByteArray> bytes = m_secrets.read(key);
    if (!bytes)
        return std::nullopt;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(*bytes);
    if (utf8.hasError())
        return std::nullopt;
    return text;
}

void KeychainStore::remove(const QString& key)
{
    m_secrets.erase(key);
}
