// G.711 u-law encoding and expansion, and the Base64 text form of voice frames.
#include "voice/UlawCodec.h"

#include <QTest>
#include <cmath>
#include <limits>

class tst_UlawCodec : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void encode_data()
    {
        QTest::addColumn<float>("sample");
        QTest::addColumn<int>("byte");
        // 0xFF is zero, 0x80 the positive peak and 0x00 the negative peak. Values beyond ±1 clip
        // to the peaks, and NaN becomes silence.
        QTest::newRow("silence") << 0.0f << 0xFF;
        QTest::newRow("full scale") << 1.0f << 0x80;
        QTest::newRow("above full scale") << 1.7f << 0x80;
        QTest::newRow("negative full scale") << -1.0f << 0x00;
        QTest::newRow("below negative full scale") << -3.0f << 0x00;
        QTest::newRow("half") << 0.5f << 0x8F;
        QTest::newRow("negative half") << -0.5f << 0x0F;
        // 1000.5/32767 stands for the linear value 1000 on the 16-bit scale. It encodes to 0xCE,
        // which expands to 988 below.
        QTest::newRow("linear 1000") << 1000.5f / 32767.0f << 0xCE;
        // One unit on the 16-bit scale lies inside the lowest step, so it encodes as silence.
        QTest::newRow("smallest step stays silent") << 1.0f / 32767.0f << 0xFF;
        QTest::newRow("not a number") << std::numeric_limits<float>::quiet_NaN() << 0xFF;
    }
    void encode()
    {
        QFETCH(float, sample);
        QFETCH(int, byte);
        QCOMPARE(int(UlawCodec::encode(sample)), byte);
    }

    void expansion_data()
    {
        QTest::addColumn<int>("byte");
        QTest::addColumn<float>("value");
        QTest::newRow("0xFF") << 0xFF << 0.0f;
        QTest::newRow("0x7F negative zero") << 0x7F << 0.0f;
        // The peaks expand to ±32124/32768, the largest u-law magnitude, not to ±1.
        QTest::newRow("0x80") << 0x80 << 32124.0f / 32768.0f;
        QTest::newRow("0x00") << 0x00 << -32124.0f / 32768.0f;
        QTest::newRow("0xCE") << 0xCE << 988.0f / 32768.0f;
    }
    void expansion()
    {
        QFETCH(int, byte);
        QFETCH(float, value);
        QCOMPARE(UlawCodec::ulawLookup()[std::size_t(byte)], value);
    }

    void everyByteSurvivesExpansionAndEncoding()
    {
        // The expansion of each code lies inside that code's step, so encoding it gives the code again
        // (0x7F is the second zero and encodes as 0xFF).
        for (int b = 0; b < 256; ++b) {
            if (b == 0x7F)
                continue;
            // The loop passes only if the expansion of each code falls inside that same code's
            // step.
            QCOMPARE(int(UlawCodec::encode(UlawCodec::ulawLookup()[std::size_t(b)])), b);
        }
    }

    void frameText()
    {
        std::vector<float> frame(640);
        for (std::size_t i = 0; i < frame.size(); ++i)
            frame[i] = float(std::sin(double(i) * 0.3) * 0.6);
        // 640 bytes = 3·213 + 1, so the text has 214 groups of four characters (856), and the last
        // group carries one byte plus two padding characters.
        const QString text = UlawCodec::encodeUlawBase64(frame);
        QCOMPARE(text.size(), 856);
        QVERIFY(text.endsWith(QStringLiteral("==")));
        const std::optional<QByteArray> bytes = UlawCodec::decodeBase64(text);
        QVERIFY(bytes);
        QCOMPARE(bytes->size(), 640);
        // Decoding returns exactly the encode result of each sample, in order.
        for (std::size_t i = 0; i < frame.size(); ++i)
            QCOMPARE(quint8(bytes->at(qsizetype(i))), UlawCodec::encode(frame[i]));
    }

    void decodeBase64_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("size");
        QTest::newRow("three bytes") << QStringLiteral("QUJD") << true << 3;
        QTest::newRow("padded") << QStringLiteral("QQ==") << true << 1;
        // Empty text is valid and decodes to zero bytes, which is not the same as the empty
        // optional returned for invalid text.
        QTest::newRow("empty") << QString() << true << 0;
        // Unpadded text is rejected, and so are spaces, line breaks, characters outside the
        // alphabet or outside Latin-1, and padding anywhere but the end.
        QTest::newRow("padding missing") << QStringLiteral("QQ") << false << 0;
        QTest::newRow("space") << QStringLiteral("QU JDQUJD") << false << 0;
        QTest::newRow("line break") << QStringLiteral("QUJD\nQUJ") << false << 0;
        QTest::newRow("foreign characters") << QStringLiteral("@@@@") << false << 0;
        QTest::newRow("non-Latin-1") << QStringLiteral("QUJ\u20ac") << false << 0;
        QTest::newRow("too much padding") << QStringLiteral("Q===") << false << 0;
        QTest::newRow("padding in the middle") << QStringLiteral("QQ==QUJD") << false << 0;
    }
    void decodeBase64()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(int, size);
        const std::optional<QByteArray> bytes = UlawCodec::decodeBase64(text);
        QCOMPARE(bool(bytes), valid);
        if (bytes)
            QCOMPARE(bytes->size(), size);
    }

    void expandAppliesGainAndClamps_data()
    {
        QTest::addColumn<float>("gain");
        QTest::addColumn<float>("loudest");
        QTest::newRow("unity") << 1.0f << 32124.0f / 32768.0f;
        QTest::newRow("half") << 0.5f << 16062.0f / 32768.0f;
        // A gain of 2 would give 2·32124/32768 ≈ 1.96, which is clamped to 1.0.
        QTest::newRow("louder than full scale") << 2.0f << 1.0f;
    }
    void expandAppliesGainAndClamps()
    {
        QFETCH(float, gain);
        QFETCH(float, loudest);
        QByteArray bytes(100, char(0x80));
        // The negative peak at index 1 checks that gain and clamping apply the same way below
        // zero.
        bytes[1] = char(0x00);
        // out starts with one stray 9.0 and must end with exactly 100 samples, so expand replaces
        // the contents instead of appending to them.
        std::vector<float> out{9.0f};
        UlawCodec::expand(bytes, gain, out);
        QCOMPARE(out.size(), std::size_t(100)); // one sample per byte
        QCOMPARE(out[0], loudest);
        QCOMPARE(out[1], -loudest);
    }
};

QTEST_GUILESS_MAIN(tst_UlawCodec)
#include "tst_ulawcodec.moc"
