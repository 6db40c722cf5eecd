/*
 * Issues and looks up sessions. open stores a fresh 32-byte bearer token mapped to the user and a
 * separate 24-byte CSRF token, find returns a copy of the session or nothing, and close forgets
 * the token.
 */
#include "SessionBook.h"

#include <QByteArray>
#include <QList>
#include <QRandomGenerator>

QString SessionBook::open(const QString& userId)
{
    const QString token = randomToken(32);
    m_sessions.insert(token, Session{userId, randomToken(24)});
    return token;
}

std::optional<SessionBook::Session> SessionBook::find(const QString& token) const
{
    const auto it = m_sessions.constFind(token);
    if (token.isEmpty() || it == m_sessions.cend())
        return std::nullopt;
    return *it;
}

void SessionBook::close(const QString& token)
{
    m_sessions.remove(token);
}

QString SessionBook::randomToken(int bytes)
{
    // Rounds up to whole 32-bit words, so 9 bytes need 3 words, and only the first 9 of their 12
    // bytes are encoded, as 12 unpadded URL-safe characters.
    QList<quint32> words((bytes + 3) / 4);
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    const QByteArray raw(reinterpret_cast<const char*>(words.constData()), bytes);
    return QString::fromLatin1(raw.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}
