/*
 * Serves a fixed byte array as a read-only device that only moves forward, so its bytes are handed
 * out once.
 */
#include "OneShotBody.h"

#include <algorithm>
#include <cstring>

OneShotBody::OneShotBody(QByteArray bytes, QObject* parent) : QIODevice(parent), m_bytes(std::move(bytes))
{
    // Opened here, so readers need not open it; writeData refuses every write.
    open(QIODevice::ReadOnly);
}

bool OneShotBody::seek(qint64 pos)
{
    // Only forward: going back would send bytes a second time.
    if (pos < QIODevice::pos() || pos > m_bytes.size())
        return false;
    return QIODevice::seek(pos);
}

bool OneShotBody::reset()
{
    return false;
}

qint64 OneShotBody::readData(char* data, qint64 maxSize)
{
    const qint64 from = pos();
    // Reads from the current position; at the end the count is zero and 0 is returned.
    const qint64 count = std::min<qint64>(maxSize, m_bytes.size() - from);
    if (count <= 0)
        return 0;
    std::memcpy(data, m_bytes.constData() + from, size_t(count));
    return count;
}

qint64 OneShotBody::writeData(const char*, qint64)
{
    return -1;
}
