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
