/*
 * Turns the raw bytes a QAudioSource writes into float samples of channel 0, passed to a callback.
 * writeData cuts each write into whole frames. It keeps the bytes of a split frame until the next
 * write completes it, and deliver converts a run of frames and hands them on.
 */
#include "AudioCaptureTap.h"

#include <cstring>

// The frame size is clamped to at least 1, so a format reporting 0 bytes per frame cannot cause a
// division by zero in writeData.
AudioCaptureTap::AudioCaptureTap(const QAudioFormat& format, Block block, QObject* parent)
    : QIODevice(parent), m_format(format), m_bytesPerFrame(std::max(format.bytesPerFrame(), 1)),
      m_block(std::move(block))
{}

// Write-only device: reading always fails.
qint64 AudioCaptureTap::readData(char*, qint64)
{
    return -1;
}

// Example with 8-byte frames: a write of 12 bytes delivers 1 frame and keeps 4. The next 4-byte
// write completes that frame and delivers it.
qint64 AudioCaptureTap::writeData(const char* data, qint64 size)
{
    qsizetype offset = 0;
    if (!m_partialFrame.isEmpty()) {
        const qsizetype missing = std::min<qsizetype>(m_bytesPerFrame - m_partialFrame.size(), size);
        m_partialFrame.append(data, missing);
        offset = missing;
        // The whole write is reported as taken even though no frame is complete yet.
        if (m_partialFrame.size() < m_bytesPerFrame)
            return size;
        deliver(m_partialFrame.constData(), 1);
        m_partialFrame.clear();
    }
    const qsizetype frames = (size - offset) / m_bytesPerFrame;
    if (frames > 0)
        deliver(data + offset, frames);
    offset += frames * m_bytesPerFrame;
    m_partialFrame.append(data + offset, size - offset);
    return size;
}

void AudioCaptureTap::deliver(const char* data, qsizetype frames)
{
    m_channel0.resize(static_cast<std::size_t>(frames));
    // Float samples are copied byte-wise rather than through a cast, since data need not be
    // aligned for float. The first 4 bytes of each frame are channel 0.
    if (m_format.sampleFormat() == QAudioFormat::Float) {
        for (qsizetype i = 0; i < frames; ++i)
            std::memcpy(&m_channel0[static_cast<std::size_t>(i)], data + i * m_bytesPerFrame, sizeof(float));
    } else {
        for (qsizetype i = 0; i < frames; ++i)
            m_channel0[static_cast<std::size_t>(i)] =
                m_format.normalizedSampleValue(data + i * m_bytesPerFrame);
    }
    // The span points into m_channel0, which the next deliver resizes and overwrites, so the
    // callback must not keep it.
    m_block(m_channel0);
}
