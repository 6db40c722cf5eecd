#pragma once

#include <QAudioFormat>
#include <QIODevice>
#include <QMutex>
#include <span>
#include <vector>

// Float samples for a QAudioSink in pull mode. The sink reads what is queued and silence after it,
// so an empty queue never stops the stream. At most `capacity` samples wait; beyond that the oldest
// are dropped, which bounds both memory and delay. Written and read from any thread.
//
// Beyond what is queued the device offers only `lead` samples of silence, the part that keeps the
// sink's buffer fed. A sink that starts playing only once it holds what the device offers (Qt 6.4
// on PulseAudio) thus starts on that much instead of its whole buffer.
class AudioFifoDevice : public QIODevice
{
    Q_OBJECT

public:
    // `lead` 0 offers the whole capacity.
    explicit AudioFifoDevice(qsizetype capacity, qsizetype lead = 0, QObject* parent = nullptr);

    // What the samples are: mono 32-bit float at the given rate; the sink reading them uses this.
    static QAudioFormat format(int sampleRate);

    // Queues the samples after everything already queued.
    void append(std::span<const float> samples);
    // Adds the samples onto the queue from its read position, so sounds started together overlap.
    void mix(std::span<const float> samples);
    qsizetype queuedSamples() const;
    void clear();

    // Always unbuffered: a read-ahead buffer in between would add delay and hide what was queued.
    bool open(OpenMode mode) override { return QIODevice::open(mode | QIODevice::Unbuffered); }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 maxSize) override;

private:
    void dropBeyondCapacity();
    void compact();

    mutable QMutex m_mutex;
    std::vector<float> m_samples;
    std::size_t m_read = 0; // samples before this index were read already
    const qsizetype m_capacity;
    const qsizetype m_lead;
};
