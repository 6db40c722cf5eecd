// Decimation to 16 kHz, the level gate and the frames that leave the capture, fed by plain buffers.
#include "voice/UlawCodec.h"
#include "voice/VoiceCapture.h"

#include <QTest>
#include <numeric>

namespace {

// What the capture reported, in order: "speaking", "quiet" or "frame".
struct Recorder
{
    // Each callback appends here, so the list shows how the "speaking" and "quiet" changes
    // interleave with the frames that were sent.
    QStringList events;
    // The base64 text of each sent frame, in the order it was sent.
    QStringList frames;

    // Both lambdas capture this, so the Recorder must outlive the VoiceCapture that holds them;
    // each test declares the Recorder first, so it is destroyed last.
    VoiceCapture::Outputs outputs()
    {
        return {[this](bool speaking) {
                    events << (speaking ? QStringLiteral("speaking") : QStringLiteral("quiet"));
                },
                [this](const QString& text) {
                    events << QStringLiteral("frame");
                    frames << text;
                }};
    }
};

std::vector<float> constant(std::size_t count, float value)
{
    return std::vector<float>(count, value);
}

// Sample i holds start + i, so a resampled value tells which input index was read: at 48 kHz,
// output k reads index 3k.
std::vector<float> ramp(std::size_t count, float start = 0.0f)
{
    std::vector<float> samples(count);
    std::iota(samples.begin(), samples.end(), start);
    return samples;
}

QStringList repeated(const QString& event, int times)
{
    QStringList list;
    for (int i = 0; i < times; ++i)
        list << event;
    return list;
}

} // namespace

class tst_VoiceCapture : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void decimationCarriesThePhase_data()
    {
        QTest::addColumn<double>("rate");
        QTest::addColumn<double>("step");
        QTest::addColumn<int>("taken");    // samples taken from a first buffer of 1024
        QTest::addColumn<double>("phase"); // read position carried into the next buffer
        // 48000 / 16000 gives step 3. Positions 0, 3, …, 1023 give 342 samples, and 342 × 3 = 1026
        // leaves a phase of 1026 − 1024 = 2.
        QTest::newRow("48 kHz") << 48000.0 << 3.0 << 342 << 2.0;
        // 371 × 2.75625 = 1022.57 still lies inside the buffer but 372 × 2.75625 = 1025.325 does
        // not, so 372 samples are taken and about 1.325 carries over.
        QTest::newRow("44.1 kHz") << 44100.0 << 2.75625 << 372 << 372 * 2.75625 - 1024;
        QTest::newRow("16 kHz") << 16000.0 << 1.0 << 1024 << 0.0;
    }
    void decimationCarriesThePhase()
    {
        QFETCH(double, rate);
        QFETCH(double, step);
        QFETCH(int, taken);
        QFETCH(double, phase);
        VoiceResampler resampler(rate);
        QCOMPARE(resampler.step(), step);

        std::vector<float> out;
        const auto first = ramp(1024);
        resampler.feed(first, [&](float s) { out.push_back(s); });
        QCOMPARE(int(out.size()), taken);
        for (std::size_t k = 0; k < out.size(); ++k) {
            // The nearest earlier sample of position k x step.
            const double position = double(k) * step;
            // The window (position − 1, position] accepts only the floor of the position, so
            // rounding to the nearest sample would fail here.
            QVERIFY(out[k] <= position + 1e-6 && out[k] > position - 1.0);
        }
        QVERIFY(std::abs(resampler.phase() - phase) < 1e-9);

        // The next buffer starts where the last one left off.
        out.clear();
        const auto second = ramp(8, 5000.0f);
        resampler.feed(second, [&](float s) { out.push_back(s); });
        QVERIFY(!out.empty());
        // The ramp starts at 5000, so the first output names the index read: 5002 at 48 kHz, 5001
        // at 44.1 kHz and 5000 at 16 kHz.
        QCOMPARE(out.front(), 5000.0f + float(std::floor(phase)));
    }

    void oneSecondGivesSixteenThousandSamples_data()
    {
        QTest::addColumn<double>("rate");
        QTest::addColumn<int>("bufferSize");
        QTest::newRow("48 kHz in 1024") << 48000.0 << 1024;
        QTest::newRow("48 kHz in 441") << 48000.0 << 441;
        QTest::newRow("44.1 kHz in 1024") << 44100.0 << 1024;
        QTest::newRow("44.1 kHz in 7") << 44100.0 << 7;
        QTest::newRow("44.1 kHz in 1") << 44100.0 << 1;
    }
    void oneSecondGivesSixteenThousandSamples()
    {
        // Dropping the fraction at each buffer boundary would take too many samples.
        QFETCH(double, rate);
        QFETCH(int, bufferSize);
        VoiceResampler resampler(rate);
        int count = 0;
        const auto buffer = constant(std::size_t(bufferSize), 0.0f);
        // Feeds exactly int(rate) samples, which is one second, and trims the last buffer: 48000
        // in buffers of 441 is 108 full buffers followed by 372 samples.
        for (int fed = 0; fed < int(rate); fed += bufferSize)
            resampler.feed(std::span(buffer).first(std::size_t(std::min(bufferSize, int(rate) - fed))),
                           [&](float) { ++count; });
        QVERIFY2(std::abs(count - 16000) <= 1, qPrintable(QString::number(count)));
    }

    void gateSequence_data()
    {
        QTest::addColumn<QList<float>>("rms");
        QTest::addColumn<QList<bool>>("speaking");
        // 0.009 opens the gate while 0.008 in the next row does not, so the threshold lies between
        // the two.
        const float loud = 0.009f;
        const float quiet = 0.0f;
        QTest::newRow("quiet stays closed")
            << QList<float>{quiet, 0.001f, quiet} << QList<bool>{false, false, false};
        QTest::newRow("0.008 is quiet") << QList<float>{0.008f} << QList<bool>{false};
        // The loud frame and the five after it report true; the seventh value is the first false.
        QTest::newRow("loud, then five more, then closed")
            << QList<float>{loud, quiet, quiet, quiet, quiet, quiet, quiet, quiet}
            << QList<bool>{true, true, true, true, true, true, false, false};
        // The loud value at index 3 restarts the count, so five trues follow it and only index 9
        // is false.
        QTest::newRow("a loud frame renews the hang-over")
            << QList<float>{loud, quiet, quiet, loud, quiet, quiet, quiet, quiet, quiet, quiet}
            << QList<bool>{true, true, true, true, true, true, true, true, true, false};
    }
    void gateSequence()
    {
        QFETCH(QList<float>, rms);
        QFETCH(QList<bool>, speaking);
        VoiceGate gate;
        QList<bool> got;
        for (float r : rms)
            got << gate.next(r);
        QCOMPARE(got, speaking);
    }

    void silenceNeverOpensTheGate()
    {
        Recorder recorder;
        VoiceCapture capture(recorder.outputs());
        capture.begin(48000.0);
        const auto buffer = constant(1024, 0.0f);
        // 200 buffers of 1024 samples at step 3 make about 68267 output samples, over a hundred
        // 640-sample frames, and none of them may be reported.
        for (int i = 0; i < 200; ++i)
            capture.feed(buffer);
        QVERIFY(recorder.events.isEmpty());
    }

    void loudFrameSendsItAndFiveMore()
    {
        Recorder recorder;
        VoiceCapture capture(recorder.outputs());
        capture.begin(48000.0);
        // 3 × 640 input samples at step 3 make exactly one 640-sample frame at 16 kHz, with an RMS
        // of 0.009, which counts as loud.
        capture.feed(constant(3 * 640, 0.009f));
        // Seven quiet frames follow: five are sent in the hang-over, the sixth closes the gate
        // with "quiet" and the seventh produces nothing.
        capture.feed(constant(7 * 3 * 640, 0.0f));
        QCOMPARE(recorder.events, QStringList{QStringLiteral("speaking")} +
                                      repeated(QStringLiteral("frame"), 6) +
                                      QStringList{QStringLiteral("quiet")});
        for (const QString& frame : recorder.frames) {
            // 640 bytes in base64 take 4 × ceil(640 / 3) = 856 characters, and 640 mod 3 = 1
            // leaves the "==" padding.
            QCOMPARE(frame.size(), 856);
            QVERIFY(frame.endsWith(QStringLiteral("==")));
            QCOMPARE(UlawCodec::decodeBase64(frame)->size(), 640);
        }
        QCOMPARE(UlawCodec::decodeBase64(recorder.frames[0])->at(0), char(UlawCodec::encode(0.009f)));
        // The second frame is the first quiet frame of the hang-over, and its bytes come from its
        // own zero samples, not from the loud frame.
        QCOMPARE(UlawCodec::decodeBase64(recorder.frames[1])->at(0), char(0xFF));
    }

    void mutedBufferEndsSpeakingOnceAndKeepsPendingSamples()
    {
        Recorder recorder;
        VoiceCapture capture(recorder.outputs());
        capture.begin(16000.0);
        // At 16 kHz the step is 1, so these 640 samples fill one frame and the next 300 stay
        // pending.
        capture.feed(constant(640, 0.5f));
        capture.feed(constant(300, 0.5f));
        QCOMPARE(recorder.events, (QStringList{QStringLiteral("speaking"), QStringLiteral("frame")}));

        // Muted: the buffers are not fed, speaking ends once.
        capture.reportQuiet();
        // The second call adds no event, so the count stays at 3.
        capture.reportQuiet();
        QCOMPARE(recorder.events.size(), 3);
        QCOMPARE(recorder.events.last(), QStringLiteral("quiet"));
        QVERIFY(!capture.lastSpeaking());

        // Unmuted: the 300 samples from before start the next frame.
        capture.feed(constant(340, -0.5f));
        QCOMPARE(recorder.events.mid(3), (QStringList{QStringLiteral("speaking"), QStringLiteral("frame")}));
        const QByteArray bytes = *UlawCodec::decodeBase64(recorder.frames.last());
        // The first 300 bytes are the positive samples held over the mute, and the remaining 340
        // bytes are the negative ones.
        QCOMPARE(bytes.left(300), QByteArray(300, char(0x8F)));
        QCOMPARE(bytes.mid(300), QByteArray(340, char(0x0F)));
    }

    void restartDropsPendingSamplesButKeepsTheHangOver()
    {
        Recorder recorder;
        VoiceCapture capture(recorder.outputs());
        capture.begin(16000.0);
        capture.feed(constant(640, 0.5f));
        // Leaves 100 samples pending, which begin() must drop.
        capture.feed(constant(100, 0.0f));
        capture.reportQuiet(); // stopped
        QCOMPARE(capture.speakingHoldFrames(), 6);

        // Switching to another rate also starts the read position over at 0.
        capture.begin(48000.0);
        QCOMPARE(capture.phase(), 0.0);
        // 1917 samples at step 3 yield 639 outputs (positions 0 … 1914), one short of a frame. Had
        // the 100 old samples been kept, a frame would already have been sent.
        capture.feed(constant(3 * 640 - 3, 0.0f));
        QCOMPARE(recorder.events.size(), 3);
        // A quiet frame after the restart is still inside the hang-over and is sent.
        capture.feed(constant(3, 0.0f));
        QCOMPARE(recorder.events.mid(3), (QStringList{QStringLiteral("speaking"), QStringLiteral("frame")}));
        // The hold drops by one for each quiet frame sent inside it.
        QCOMPARE(capture.speakingHoldFrames(), 5);
    }
};

// A GUI-less main: the test needs only a core application.
QTEST_GUILESS_MAIN(tst_VoiceCapture)
#include "tst_voicecapture.moc"
