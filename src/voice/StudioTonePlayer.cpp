#include "StudioTonePlayer.h"

#include "SerialQueue.h"
#include "StudioTone.h"
#include "platform/AudioFifoDevice.h"

#include <QAudioSink>
#include <QTimer>

namespace {

// The sink reads ahead by its buffer; the tail lets that last part play before the sink stops.
constexpr int bufferMs = 100;
constexpr int tailMs = 300;

} // namespace

StudioTonePlayer::StudioTonePlayer(SerialQueue& queue)
    : m_queue(queue), m_fifo(std::make_unique<AudioFifoDevice>(StudioTone::maxFrames)),
      m_stopTimer(new QTimer(this))
{
    m_fifo->open(QIODevice::ReadOnly);
    m_stopTimer->setSingleShot(true);
    // Through the queue, so that stopping never runs inside another task's nested event loop.
    connect(m_stopTimer, &QTimer::timeout, this, [this] { m_queue.post([this] { stopWhenPlayed(); }); });
}

StudioTonePlayer::~StudioTonePlayer()
{
    if (m_sink)
        m_sink->stop();
}

void StudioTonePlayer::play(const std::vector<float>& samples, const QAudioDevice& output)
{
    if (samples.empty() || output.isNull())
        return;
    if (!m_sink || m_device != output) {
        m_sink.reset();
        const QAudioFormat format = AudioFifoDevice::format(StudioTone::sampleRate);
        m_sink = std::make_unique<QAudioSink>(output, format);
        m_sink->setBufferSize(format.bytesForDuration(bufferMs * 1000));
        m_device = output;
    }
    m_fifo->mix(samples);
    if (m_sink->state() == QAudio::StoppedState)
        m_sink->start(m_fifo.get());
    stopWhenPlayed();
}

void StudioTonePlayer::stopWhenPlayed()
{
    const qsizetype queued = m_fifo->queuedSamples();
    if (queued > 0 && m_sink->state() != QAudio::StoppedState) {
        m_stopTimer->start(static_cast<int>(queued * 1000 / StudioTone::sampleRate) + tailMs);
        return;
    }
    // Played out, or the output did not start: nothing is kept for a later tone.
    m_sink->stop();
    m_fifo->clear();
}
