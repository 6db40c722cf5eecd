/*
 * Captures from an audio device and pushes the bytes into an AudioCaptureTap. start opens the
 * QAudioSource in pull mode, and both the device's readyRead and a precise timer call
 * readAvailable. That method reads until nothing is left and writes each chunk into the tap, which
 * must be open for writing or QIODevice::write refuses the bytes.
 */
#include "AudioInput.h"

#include "AudioCaptureTap.h"

#include <QAudioSource>
#include <QTimer>

AudioInput::AudioInput(const QAudioDevice& device, const QAudioFormat& format, qsizetype bufferFrames,
                       AudioCaptureTap& tap, QObject* parent)
    : QObject(parent), m_tap(tap), m_source(std::make_unique<QAudioSource>(device, format)),
      m_readTimer(new QTimer(this))
{
    // The source's buffer size is in bytes, so the frame count is scaled by the frame size.
    m_source->setBufferSize(bufferFrames * format.bytesPerFrame());
    // Several buffers' worth, so that one read takes whatever has piled up.
    m_buffer.resize(4 * bufferFrames * std::max(format.bytesPerFrame(), 1));
    m_readTimer->setTimerType(Qt::PreciseTimer);
    connect(m_readTimer, &QTimer::timeout, this, &AudioInput::readAvailable);
}

AudioInput::~AudioInput()
{
    stop();
}

bool AudioInput::start()
{
    // Stopping first makes a second start a clean restart rather than a second connection.
    stop();
    m_captured = m_source->start();
    if (!m_captured || m_source->error() != QAudio::NoError) {
        // Also clears a device that was returned alongside an error.
        stop();
        return false;
    }
    connect(m_captured, &QIODevice::readyRead, this, &AudioInput::readAvailable);
    m_readTimer->start(readIntervalMs);
    return true;
}

void AudioInput::stop()
{
    // The source deletes its device when it stops: nothing may read it after this.
    m_readTimer->stop();
    if (m_captured)
        disconnect(m_captured, nullptr, this, nullptr);
    m_captured = nullptr;
    m_source->stop();
}

void AudioInput::readAvailable()
{
    // Rechecked every pass, so a stop triggered during a write ends the loop.
    while (m_captured) {
        const qint64 got = m_captured->read(m_buffer.data(), m_buffer.size());
        if (got <= 0)
            return;
        // The tap is unbuffered, so this reaches its writeData, and through it the callback,
        // before write returns.
        m_tap.write(m_buffer.constData(), got);
    }
}
