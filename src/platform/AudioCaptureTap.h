#pragma once

#include <QAudioFormat>
#include <QByteArray>
#include <QIODevice>
#include <functional>
#include <span>
#include <vector>

// The device a QAudioSource writes its captured bytes into. Hands channel 0 of every buffer on as
// float samples at the capture rate; further channels are ignored. Runs on the source's thread.
class AudioCaptureTap : public QIODevice
{
    Q_OBJECT

public:
    using Block = std::function<void(std::span<const float> channel0)>;

    AudioCaptureTap(const QAudioFormat& format, Block block, QObject* parent = nullptr);

    // Always unbuffered: a read-ahead buffer in between would add delay and hide what was queued.
    bool open(OpenMode mode) override { return QIODevice::open(mode | QIODevice::Unbuffered); }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    void deliver(const char* data, qsizetype frames);

    const QAudioFormat m_format;
    const qsizetype m_bytesPerFrame;
    Block m_block;
    QByteArray m_partialFrame; // bytes of a frame split across two writes
    std::vector<float> m_channel0;
};
