#pragma once

#include <QAudioDevice>
#include <QObject>
#include <memory>
#include <vector>

class AudioFifoDevice;
class QAudioSink;
class SerialQueue;
class QTimer;

// The one output of the studio tones: a 44.1 kHz mono sink pulling from a FIFO, opened once and
// reused; tones that overlap are mixed. The sink runs only while a tone is playing. Created, used
// and destroyed in tasks of the queue, which also runs its own timer work.
class StudioTonePlayer : public QObject
{
    Q_OBJECT

public:
    explicit StudioTonePlayer(SerialQueue& queue);
    ~StudioTonePlayer() override;

    void play(const std::vector<float>& samples, const QAudioDevice& output);

private:
    void stopWhenPlayed();

    SerialQueue& m_queue;
    std::unique_ptr<AudioFifoDevice> m_fifo;
    std::unique_ptr<QAudioSink> m_sink;
    QAudioDevice m_device;
    QTimer* m_stopTimer;
};
