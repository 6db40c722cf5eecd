// The four themes, their palettes and the two ways colours are made from numbers and server texts.
#include "model/ZorvikColor.h"
#include "model/ZorvikTheme.h"

#include <QTest>

// Registering ZorvikTheme as a metatype lets it serve as a QTest data column and be read back with
// QFETCH in cases().
Q_DECLARE_METATYPE(ZorvikTheme)

namespace {

// Reduces a colour to upper-case #RRGGBB so it can be compared with the literals below; HexRgb
// leaves out alpha, so opacity is checked on its own through alphaF().
QString css(const QColor& c)
{
    return c.name(QColor::HexRgb).toUpper();
}

} // namespace

// Data-driven checks of the theme enum and its palette, and of the two ZorvikColor factories that
// turn a packed number or a server text into a QColor.
class tst_Themes : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // One row per theme: its raw string, display title, whether it is light, and three
    // theme-specific colours; the shared text and border colours are picked in cases() from the
    // light flag alone.
    void cases_data()
    {
        QTest::addColumn<ZorvikTheme>("theme");
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("light");
        QTest::addColumn<QString>("rail");
        QTest::addColumn<QString>("elevated");
        QTest::addColumn<QString>("accent");
        QTest::newRow("graphite") << ZorvikTheme(ZorvikTheme::graphite) << "graphite"
                                  << "Graphite" << false << "#0B0C0F"
                                  << "#1E222B"
                                  << "#E09145";
        QTest::newRow("obsidian") << ZorvikTheme(ZorvikTheme::obsidian) << "obsidian"
                                  << "Obsidian" << false << "#070A0A"
                                  << "#17201E"
                                  << "#38B29A";
        QTest::newRow("slate") << ZorvikTheme(ZorvikTheme::slate) << "slate"
                               << "Slate" << false << "#090D13"
                               << "#1A2433"
                               << "#5B9BD5";
        // Paper is the only row with light set, so it alone takes the light text and border
        // expectations.
        QTest::newRow("paper") << ZorvikTheme(ZorvikTheme::paper) << "paper"
                               << "Paper" << true << "#DFDBD2"
                               << "#FFFFFF"
                               << "#C26D27";
    }

    void cases()
    {
        QFETCH(ZorvikTheme, theme);
        QFETCH(QString, raw);
        QFETCH(QString, title);
        QFETCH(bool, light);
        QFETCH(QString, rail);
        QFETCH(QString, elevated);
        QFETCH(QString, accent);
        QCOMPARE(theme.rawValue(), raw);
        QCOMPARE(theme.id(), raw);
        QCOMPARE(theme.title(), title);
        QCOMPARE(theme.isLight(), light);
        // The raw string must parse back to the same theme, so rawValue() and fromRawValue()
        // round-trip for every case.
        QCOMPARE(ZorvikTheme::fromRawValue(raw), std::optional(theme));
        QCOMPARE(css(theme.bgRail()), rail);
        QCOMPARE(css(theme.bgElevated()), elevated);
        QCOMPARE(css(theme.accent()), accent);
        // alphaF() returns a float, so the expected value is written as 1.0f to match its type.
        QCOMPARE(theme.textPrimary().alphaF(), 1.0f);
        QCOMPARE(css(theme.textPrimary()), light ? QStringLiteral("#18191C") : QStringLiteral("#ECEEF2"));
        QCOMPARE(css(theme.textSecondary()), light ? QStringLiteral("#575B66") : QStringLiteral("#949BA8"));
        QCOMPARE(css(theme.border()), light ? QStringLiteral("#000000") : QStringLiteral("#FFFFFF"));
        // Border opacity is rounded to whole percent: 9 on the light theme, 7 on the dark ones,
        // over a black or white base.
        QCOMPARE(qRound(theme.border().alphaF() * 100), light ? 9 : 7);
    }

    void orderAndDistinctness()
    {
        // allCases() must list the themes in this fixed order.
        const QList<ZorvikTheme> all = ZorvikTheme::allCases();
        QCOMPARE(all, (QList<ZorvikTheme>{ZorvikTheme::graphite, ZorvikTheme::obsidian, ZorvikTheme::slate,
                                          ZorvikTheme::paper}));
        // Starting j at i + 1 visits each unordered pair once, six pairs for four themes, so no
        // two themes share an accent, stage or sidebar colour.
        for (qsizetype i = 0; i < all.size(); ++i) {
            for (qsizetype j = i + 1; j < all.size(); ++j) {
                QVERIFY(all[i].accent() != all[j].accent());
                QVERIFY(all[i].bgStage() != all[j].bgStage());
                QVERIFY(all[i].bgSidebar() != all[j].bgSidebar());
            }
        }
        QCOMPARE(ZorvikTheme(ZorvikTheme::slate).textPrimary(),
                 ZorvikTheme(ZorvikTheme::graphite).textPrimary());
        QCOMPARE(css(ZorvikTheme(ZorvikTheme::obsidian).bgStage()), QStringLiteral("#111716"));
        QCOMPARE(css(ZorvikTheme(ZorvikTheme::paper).bgSidebar()), QStringLiteral("#E8E4DC"));
        // A theme hashes like its raw string, so the two give equal keys in hashed containers.
        QCOMPARE(qHash(ZorvikTheme(ZorvikTheme::slate)), qHash(QStringLiteral("slate")));
    }

    // Parsing is exact: case, surrounding whitespace and unknown names all give an empty optional.
    void unknownRawValues_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::newRow("capitalised") << QStringLiteral("Paper");
        QTest::newRow("leading space") << QStringLiteral(" paper");
        QTest::newRow("trailing newline") << QStringLiteral("paper\n");
        QTest::newRow("empty") << QString();
        QTest::newRow("other") << QStringLiteral("midnight");
    }

    void unknownRawValues()
    {
        QFETCH(QString, raw);
        QVERIFY(!ZorvikTheme::fromRawValue(raw));
    }

    void fromHex()
    {
        QCOMPARE(css(ZorvikColor::fromHex(0x3BA55D)), QStringLiteral("#3BA55D"));
        QCOMPARE(ZorvikColor::fromHex(0x3BA55D).alphaF(), 1.0f);
        // Bits above the low 24 are ignored, so a leading FF or 12 byte does not act as alpha;
        // opacity comes only from the second argument.
        QCOMPARE(ZorvikColor::fromHex(0xFF3BA55D), ZorvikColor::fromHex(0x3BA55D));
        QCOMPARE(ZorvikColor::fromHex(0x123BA55D), ZorvikColor::fromHex(0x3BA55D));
        const QColor translucent = ZorvikColor::fromHex(0xE05252, 0.5);
        QCOMPARE(css(translucent), QStringLiteral("#E05252"));
        QVERIFY(qAbs(translucent.alphaF() - 0.5f) < 1e-4f); // QColor keeps 16 bits of opacity
    }

    // Surrounding spaces, '#', ';' and line breaks are trimmed; what remains must be exactly six
    // characters, or the fallback is returned. Those six are read as hex until the first non-hex
    // character, and a read that takes no digit also gives the fallback. For example "#12zzzz"
    // reads 0x12, giving #000012, and "a bcde" stops at the space, giving #00000A.
    void fromCssHex_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        const QString fallback = QStringLiteral("#D98A3C");
        QTest::newRow("upper") << QStringLiteral("#D98A3C") << fallback;
        QTest::newRow("no sign") << QStringLiteral("d98a3c") << QStringLiteral("#D98A3C");
        QTest::newRow("padded") << QStringLiteral("  #d98a3c; ") << QStringLiteral("#D98A3C");
        QTest::newRow("green") << QStringLiteral("#3ba55d") << QStringLiteral("#3BA55D");
        QTest::newRow("line breaks") << QStringLiteral("\n#3ba55d\r\n") << QStringLiteral("#3BA55D");
        QTest::newRow("three digits") << QStringLiteral("#ABC") << fallback;
        QTest::newRow("eight digits") << QStringLiteral("#D98A3CFF") << fallback;
        QTest::newRow("empty") << QString() << fallback;
        QTest::newRow("only punctuation") << QStringLiteral("#;") << fallback;
        QTest::newRow("no digit") << QStringLiteral("#zzzzzz") << fallback;
        QTest::newRow("scan stops") << QStringLiteral("#12zzzz") << QStringLiteral("#000012");
        // "0x00ff" is six characters and the scan accepts the 0x prefix, so the value is 0xFF,
        // giving #0000FF.
        QTest::newRow("0x prefix") << QStringLiteral("0x00ff") << QStringLiteral("#0000FF");
        QTest::newRow("0X prefix") << QStringLiteral("0X00ff") << QStringLiteral("#0000FF");
        QTest::newRow("seven characters") << QStringLiteral("ab cdef") << fallback;
        QTest::newRow("inner space") << QStringLiteral("a bcde") << QStringLiteral("#00000A");
        // Black checks that a real zero is returned as such and is not taken for a failed read.
        QTest::newRow("black") << QStringLiteral("#000000") << QStringLiteral("#000000");
        // Non-Latin letters are alphanumeric: they are not trimmed and count as characters.
        QTest::newRow("trailing letter") << QStringLiteral("#12345ä") << QStringLiteral("#012345");
        // The accented e with its combining mark counts as one character, keeping the length at
        // six; the scan stops at the mark after reading 0x12345E.
        QTest::newRow("combining mark counts once")
            << QStringLiteral("#12345e\u0301") << QStringLiteral("#12345E");
    }

    void fromCssHex()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        const QColor c = ZorvikColor::fromCssHex(text);
        QCOMPARE(css(c), expected);
        QCOMPARE(c.alphaF(), 1.0f);
        // Comparing with toRgb() requires the result to be a plain RGB colour with full opacity.
        QCOMPARE(c.toRgb(), c); // plain sRGB
    }
};

// The tests only build colours, so a GUI-less core application is enough.
QTEST_GUILESS_MAIN(tst_Themes)
#include "tst_themes.moc"
