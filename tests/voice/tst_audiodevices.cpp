// The two devices between the engine and Qt's audio streams: the playback FIFO and the capture tap.
#include "AudioTestMain.h"
#include "TestSupport.h"
#include "platform/AudioCaptureTap.h"
#include "platform/AudioFifoDevice.h"

#include <QAudioSink>
#include <QCoreApplication>
#include <QMediaDevices>
#include <QTest>
#include <cstring>

namespace {

// Reads up to `samples` floats and returns only what the device handed out. The -9.0 fill would
// expose any slot the read skipped, and the returned byte count is cut down to whole floats.
std::vector<float> read(AudioFifoDevice& fifo, qint64 samples)
{
    std::vector<float> out(std::size_t(samples), -9.0f);
    const qint64 got = fifo.read(reinterpret_cast<char*>(out.data()), samples * qint64(sizeof(float)));
    out.resize(std::size_t(got / qint64(sizeof(float))));
    return out;
}

} // namespace

class tst_AudioDevices : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fifoPadsWithSilence()
    {
        // Room for 100 samples, with no lead.
        AudioFifoDevice fifo(100);
        QVERIFY(fifo.open(QIODevice::ReadOnly));
        const float samples[] = {0.1f, 0.2f, 0.3f};
        fifo.append(samples);
        // Three samples are queued but five are asked for, so the missing two come back as 0.0
        // instead of as a short read.
        QCOMPARE(read(fifo, 5), (std::vector<float>{0.1f, 0.2f, 0.3f, 0.0f, 0.0f}));
        QCOMPARE(read(fifo, 2), (std::vector<float>{0.0f, 0.0f}));
        // An empty queue still reads as silence, so the device never reports its end and a sink
        // keeps pulling from it.
        QVERIFY(!fifo.atEnd());
        // Only whole samples are handed out.
        char bytes[7];
        // Seven bytes hold one float and three spare bytes, so only 4 bytes come back.
        QCOMPARE(fifo.read(bytes, 7), qint64(4));
    }

    // What the sink sees as available: the queue, or at least the lead of silence, never more.
    void fifoOffersItsLead_data()
    {
        // Lead, queue and offer are counted in samples against a capacity of 100. The test
        // multiplies the offer by sizeof(float) before it compares bytes.
        QTest::addColumn<qsizetype>("lead");
        QTest::addColumn<qsizetype>("queued");
        QTest::addColumn<qint64>("offered");
        QTest::newRow("no lead: the whole capacity") << qsizetype(0) << qsizetype(0) << qint64(100);
        QTest::newRow("empty: the lead") << qsizetype(20) << qsizetype(0) << qint64(20);
        QTest::newRow("less queued than the lead") << qsizetype(20) << qsizetype(5) << qint64(20);
        QTest::newRow("more queued than the lead") << qsizetype(20) << qsizetype(30) << qint64(30);
        // The lead is capped at the capacity, so 500 asked gives 100 offered.
        QTest::newRow("lead beyond the capacity") << qsizetype(500) << qsizetype(0) << qint64(100);
    }
    void fifoOffersItsLead()
    {
        QFETCH(qsizetype, lead);
        QFETCH(qsizetype, queued);
        QFETCH(qint64, offered);
        // The second argument is the lead in samples.
        AudioFifoDevice fifo(100, lead);
        QVERIFY(fifo.open(QIODevice::ReadOnly));
        fifo.append(std::vector<float>(std::size_t(queued), 0.5f));
        QCOMPARE(fifo.bytesAvailable(), offered * qint64(sizeof(float)));
        // Reads still pad with silence beyond the lead.
        QCOMPARE(read(fifo, 40).size(), std::size_t(40));
    }

    // Qt 6.4 pulls 20 ms at a time and only while that much is free, and PulseAudio waits for what
    // the device offers before it plays; a buffer shorter than two pulls used to stay silent.
    void sinkPlaysAFifoWithALead_data()
    {
        QTest::addColumn<int>("bufferMs");
        QTest::newRow("30 ms") << 30;
        QTest::newRow("40 ms") << 40;
        QTest::newRow("50 ms") << 50;
        QTest::newRow("80 ms") << 80;
    }
    void sinkPlaysAFifoWithALead()
    {
        QFETCH(int, bufferMs);
        const QAudioDevice output = QMediaDevices::defaultAudioOutput();
        if (output.isNull())
            QSKIP("no audio output; run inside scripts/with-test-services");
        // At 16000 Hz a lead of 320 samples is 20 ms, which is one pull of the size described
        // above.
        const QAudioFormat format = AudioFifoDevice::format(16000);
        AudioFifoDevice fifo(16000, 320);
        QVERIFY(fifo.open(QIODevice::ReadOnly));
        QAudioSink sink(output, format);
        // bytesForDuration takes microseconds, hence the factor of 1000 on the milliseconds.
        sink.setBufferSize(format.bytesForDuration(bufferMs * 1000));
        // Started empty, as the engine's player is.
        sink.start(&fifo);
        // Silence: the null sink is shared with other tests that listen for their own sound.
        fifo.append(std::vector<float>(8000, 0.0f));
        // Half a second of sound is pulled only if the stream plays.
        QVERIFY(zorvik::test::waitUntil([&] { return fifo.queuedSamples() == 0; }, 15000));
        sink.stop();
    }

    void fifoDropsTheOldestBeyondItsCapacity()
    {
        AudioFifoDevice fifo(4);
        QVERIFY(fifo.open(QIODevice::ReadOnly));
        const float first[] = {1, 2, 3};
        const float second[] = {4, 5, 6};
        fifo.append(first);
        fifo.append(second);
        // Six samples go into room for four, so the two oldest, 1 and 2, are dropped.
        QCOMPARE(fifo.queuedSamples(), 4);
        QCOMPARE(read(fifo, 4), (std::vector<float>{3, 4, 5, 6}));
        QCOMPARE(fifo.queuedSamples(), 0);
    }

    void fifoKeepsOrderOverManyReads()
    {
        AudioFifoDevice fifo(1000);
        QVERIFY(fifo.open(QIODevice::ReadOnly));
        std::vector<float> expected;
        std::vector<float> got;
        // Each round queues 17 samples and takes 13, so the queue grows by 4 per round and holds
        // 200 after 50 rounds. That stays under the capacity of 1000, so nothing is dropped and
        // the values 1 to 850 must come out in order.
        for (int round = 0; round < 50; ++round) {
            std::vector<float> chunk(17);
            for (std::size_t i = 0; i < chunk.size(); ++i)
                chunk[i] = float(expected.size() + i + 1);
            expected.insert(expected.end(), chunk.begin(), chunk.end());
            fifo.append(chunk);
            const std::vector<float> part = read(fifo, 13);
            got.insert(got.end(), part.begin(), part.end());
        }
        const std::vector<float> rest = read(fifo, fifo.queuedSamples());
        got.insert(got.end(), rest.begin(), rest.end());
        QCOMPARE(got, expected);
    }

    void fifoMixesFromTheReadPosition()
    {
        AudioFifoDevice fifo(100);
        QVERIFY(fifo.open(QIODevice::ReadOnly));
        const float first[] = {1, 1, 1};
        const float second[] = {1, 1, 1, 1};
        fifo.append(first);
        QCOMPARE(read(fifo, 1), std::vector<float>{1});
        // After one of three samples is read, two remain. The mix adds the four new samples from
        // the read position: the first two land on the queued 1s and make 2, the other two extend
        // the queue, and the fifth sample read is padding silence.
        fifo.mix(second);
        QCOMPARE(read(fifo, 5), (std::vector<float>{2, 2, 1, 1, 0}));
    }

    void tapHandsOnChannelZero_data()
    {
        QTest::addColumn<int>("sampleFormat");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<float>>("channel0");

        // Raw bytes of the values in host order, laid out as interleaved frames.
        auto floats = [](std::initializer_list<float> values) {
            return QByteArray(reinterpret_cast<const char*>(values.begin()),
                              qsizetype(values.size() * sizeof(float)));
        };
        auto shorts = [](std::initializer_list<qint16> values) {
            return QByteArray(reinterpret_cast<const char*>(values.begin()),
                              qsizetype(values.size() * sizeof(qint16)));
        };
        // Stereo frames alternate channel 0 and channel 1, so channel 0 is every other value: 0.5,
        // 0.25 and -0.75.
        QTest::newRow("float stereo")
            << int(QAudioFormat::Float) << floats({0.5f, -1.0f, 0.25f, 0.9f, -0.75f, 0.0f})
            << QList<float>{0.5f, 0.25f, -0.75f};
        // Int16 is scaled by 32767 here, so 16384 becomes about 0.5. The -32768 on channel 1 never
        // reaches the callback.
        QTest::newRow("int16 stereo") << int(QAudioFormat::Int16) << shorts({16384, -32768, -16384, 100})
                                      << QList<float>{16384 / 32767.0f, -16384 / 32767.0f};
    }
    void tapHandsOnChannelZero()
    {
        QFETCH(int, sampleFormat);
        QFETCH(QByteArray, bytes);
        QFETCH(QList<float>, channel0);
        QAudioFormat format;
        format.setSampleRate(48000);
        format.setChannelCount(2);
        format.setSampleFormat(QAudioFormat::SampleFormat(sampleFormat));

        // Written in pieces that split frames and samples.
        for (qsizetype piece : {qsizetype(1), qsizetype(3), bytes.size()}) {
            QList<float> got;
            AudioCaptureTap tap(format, [&](std::span<const float> samples) {
                got.append(QList<float>(samples.begin(), samples.end()));
            });
            QVERIFY(tap.open(QIODevice::WriteOnly));
            // Pieces of 1 byte split every sample, and pieces of 3 bytes split both samples and
            // frames (float frames are 8 bytes, int16 frames 4). Each write must still report its
            // whole piece as taken, and the last piece is shorter when the size does not divide
            // evenly.
            for (qsizetype at = 0; at < bytes.size(); at += piece)
                QCOMPARE(tap.write(bytes.mid(at, piece)), std::min(piece, bytes.size() - at));
            // The counts match only if the tap holds partial samples until they are complete and
            // emits each channel-0 value exactly once.
            QCOMPARE(got.size(), channel0.size());
            for (qsizetype i = 0; i < got.size(); ++i)
                QVERIFY2(std::abs(got[i] - channel0[i]) < 1e-4f, qPrintable(QString::number(got[i])));
        }
    }
};

ZORVIK_AUDIO_TEST_MAIN(tst_AudioDevices, QCoreApplication)
#include "tst_audiodevices.moc"
