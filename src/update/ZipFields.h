#pragma once

#include <QByteArray>
#include <QtEndian>

// ZIP header fields are little-endian; the caller has checked that the bytes are there.
inline quint16 zipU16(const QByteArray& data, qint64 at)
{
    return qFromLittleEndian<quint16>(data.constData() + at);
}

inline quint32 zipU32(const QByteArray& data, qint64 at)
{
    return qFromLittleEndian<quint32>(data.constData() + at);
}

// Stored or deflated, without encryption: the only entries the updater reads, so that no other
// decompressor ever starts on what a server sent.
inline bool zipPlainEntry(int method, quint16 flags)
{
    constexpr quint16 encryptedFlags = 0x0001 | 0x0040 | 0x2000;
    constexpr int stored = 0;
    constexpr int deflated = 8;
    return (method == stored || method == deflated) && !(flags & encryptedFlags);
}
