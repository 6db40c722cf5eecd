/*
 * A mutex-guarded float queue read by an audio sink. append adds samples after the queue, and mix
 * adds them onto the samples already waiting. readData drains from m_read and pads with zeros.
 * dropBeyondCapacity and compact keep the queue bounded and the vector from growing without end.
 * Every public method and readData takes the same mutex.
 */
#include "AudioFifoDevice.h"

#include <algorithm>
#include <cstring>

// Capacity is at least 1. A lead of 0 or less means the whole capacity, and a larger lead is
// clamped to the capacity.
AudioFifoDevice::AudioFifoDevice(qsizetype capacity, qsizetype lead, QObject* parent)
    : QIODevice(parent), m_capacity(std::max<qsizetype>(capacity, 1)),
      m_lead(lead > 0 ? std::min(lead, m_capacity) : m_capacity)
{
    // Twice the capacity, because compact leaves up to as many read samples in front as there are
    // queued ones.
    m_samples.reserve(static_cast<std::size_t>(m_capacity) * 2);
}

QAudioFormat AudioFifoDevice::format(int sampleRate)
{
    QAudioFormat format;
    format.setSampleRate(sampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Float);
    return format;
}

void AudioFifoDevice::append(std::span<const float> samples)
{
    QMutexLocker lock(&m_mutex);
    m_samples.insert(m_samples.end(), samples.begin(), samples.end());
    dropBeyondCapacity();
}

void AudioFifoDevice::mix(std::span<const float> samples)
{
    QMutexLocker lock(&m_mutex);
    // Example: 3 samples queued and 5 mixed in. The first 3 are added onto the queued ones and the
    // last 2 are appended.
    const std::size_t queued = m_samples.size() - m_read;
    const std::size_t overlap = std::min(queued, samples.size());
    for (std::size_t i = 0; i < overlap; ++i)
        m_samples[m_read + i] += samples[i];
    m_samples.insert(m_samples.end(), samples.begin() + static_cast<std::ptrdiff_t>(overlap), samples.end());
    dropBeyondCapacity();
}

qsizetype AudioFifoDevice::queuedSamples() const
{
    QMutexLocker lock(&m_mutex);
    return static_cast<qsizetype>(m_samples.size() - m_read);
}

void AudioFifoDevice::clear()
{
    QMutexLocker lock(&m_mutex);
    m_samples.clear();
    m_read = 0;
}

// Example with lead 480: 100 samples queued offers 1920 bytes; 1000 queued offers 4000.
qint64 AudioFifoDevice::bytesAvailable() const
{
    // Silence never runs out, but only the lead of it is offered.
    return QIODevice::bytesAvailable() + std::max(queuedSamples(), m_lead) * qint64(sizeof(float));
}

qint64 AudioFifoDevice::readData(char* data, qint64 maxSize)
{
    // Rounds down to whole floats. A trailing partial sample in maxSize is neither written nor
    // counted.
    const auto wanted = static_cast<std::size_t>(maxSize / qint64(sizeof(float)));
    QMutexLocker lock(&m_mutex);
    const std::size_t queued = m_samples.size() - m_read;
    const std::size_t taken = std::min(queued, wanted);
    std::memcpy(data, m_samples.data() + m_read, taken * sizeof(float));
    // Whatever the queue could not supply is zeros, which plays as silence.
    std::memset(data + taken * sizeof(float), 0, (wanted - taken) * sizeof(float));
    m_read += taken;
    compact();
    // Always reports a full read, even from an empty queue, so the sink never sees the stream end.
    return static_cast<qint64>(wanted * sizeof(float));
}

qint64 AudioFifoDevice::writeData(const char*, qint64)
{
    return -1;
}

// Drops the oldest samples by moving the read position. Example: capacity 4 with 6 queued moves
// m_read forward 2.
void AudioFifoDevice::dropBeyondCapacity()
{
    const std::size_t queued = m_samples.size() - m_read;
    if (queued > static_cast<std::size_t>(m_capacity))
        m_read += queued - static_cast<std::size_t>(m_capacity);
    compact();
}

void AudioFifoDevice::compact()
{
    // Moving the rest forward only once the read part outweighs it keeps appends amortised O(1).
    if (m_read > 0 && m_read >= m_samples.size() / 2) {
        m_samples.erase(m_samples.begin(), m_samples.begin() + static_cast<std::ptrdiff_t>(m_read));
        m_read = 0;
    }
}
