#pragma once

#include <QAudioDevice>
#include <QAudioFormat>
#include <QByteArray>
#include <QObject>
#include <memory>

class AudioCaptureTap;
class QAudioSource;
class QIODevice;
class QTimer;

// A microphone stream whose captured buffers go to a tap as soon as they are there. Qt 6.4 hands a
// PulseAudio source's data over only on a timer as long as the buffer itself and has no notify
// interval, so a buffer could wait almost its own length; this reads the stream every few
// milliseconds instead, and on every readyRead. Lives on one thread with an event loop.
class AudioInput : public QObject
{
    Q_OBJECT

public:
    // How often the stream is looked at while it runs.
    static constexpr int readIntervalMs = 4;

    // `bufferFrames` is the size of the buffers requested from the audio system.
    AudioInput(const QAudioDevice& device, const QAudioFormat& format, qsizetype bufferFrames,
               AudioCaptureTap& tap, QObject* parent = nullptr);
    ~AudioInput() override;

    // False when the stream did not open; then nothing is read.
    bool start();
    void stop();

private:
    void readAvailable();

    AudioCaptureTap& m_tap;
    std::unique_ptr<QAudioSource> m_source;
    QIODevice* m_captured = nullptr; // owned by m_source while it runs
    QTimer* m_readTimer;
    QByteArray m_buffer;
};
