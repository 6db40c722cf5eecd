// The synthesized chords of the interface sounds.
#include "voice/StudioTone.h"

#include <QTest>
#include <algorithm>
#include <cmath>

class tst_StudioTone : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void frameCounts_data()
    {
        QTest::addColumn<QList<double>>("frequencies");
        QTest::addColumn<int>("durationMs");
        QTest::addColumn<int>("frames");
        // The counts are 44.1 frames per millisecond: 140 ms gives 6174, 220 gives 9702 and 320
        // gives 14112. 2500 ms is cut to 44100, which is one second at that rate, and zero or
        // negative durations give no frames.
        QTest::newRow("joining") << QList<double>{523.25, 659.25} << 140 << 6174;
        QTest::newRow("leaving") << QList<double>{440.0, 329.63} << 140 << 6174;
        QTest::newRow("sound cue") << QList<double>{587.33, 880.0} << 220 << 9702;
        QTest::newRow("incoming call") << QList<double>{523.25, 783.99} << 320 << 14112;
        QTest::newRow("cut off after one second") << QList<double>{440.0} << 2500 << 44100;
        QTest::newRow("no duration") << QList<double>{440.0} << 0 << 0;
        QTest::newRow("negative duration") << QList<double>{440.0} << -5 << 0;
    }
    void frameCounts()
    {
        QFETCH(QList<double>, frequencies);
        QFETCH(int, durationMs);
        QFETCH(int, frames);
        const std::vector<float> samples = StudioTone::synthesize(frequencies, durationMs);
        QCOMPARE(int(samples.size()), frames);
        if (samples.empty())
            return;
        // Windowed: starts from silence, never above the amplitude.
        QCOMPARE(samples.front(), 0.0f);
        const float peak = std::abs(*std::max_element(
            samples.begin(), samples.end(), [](float a, float b) { return std::abs(a) < std::abs(b); }));
        QVERIFY(peak <= float(StudioTone::amplitude) + 1e-6f);
        // A floor, so that an all-silent result fails the check.
        QVERIFY(peak > 0.05f);
    }

    void chordIsTheMeanOfItsTonesAtTheAmplitude()
    {
        const std::vector<float> single = StudioTone::synthesize({440.0}, 140);
        const std::vector<float> doubled = StudioTone::synthesize({440.0, 440.0}, 140);
        // Two equal tones give exactly the samples of one tone, so a chord is the mean of its
        // tones, not their sum.
        QCOMPARE(doubled, single);
        // Sample 3098 of 1000 Hz is a crest (70.25 periods) in the middle of the window.
        const std::vector<float> tone = StudioTone::synthesize({1000.0}, 140);
        // 3098 / 44100 × 1000 = 70.25 periods, which is a crest, and the sample lies near 3087,
        // the centre of the 6174 samples. The window is close to 1 there, so the sample equals the
        // amplitude of 0.12.
        QVERIFY(std::abs(tone[3098] - 0.12f) < 1e-3f);
    }

    void noFrequenciesGiveSilence()
    {
        // The length still follows the duration when there are no tones.
        const std::vector<float> samples = StudioTone::synthesize({}, 220);
        QCOMPARE(int(samples.size()), 9702);
        QVERIFY(std::all_of(samples.begin(), samples.end(), [](float s) { return s == 0.0f; }));
    }
};

QTEST_GUILESS_MAIN(tst_StudioTone)
#include "tst_studiotone.moc"
