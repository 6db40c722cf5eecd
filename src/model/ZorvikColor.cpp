/*
 * Builds QColors from packed 24-bit numbers and from colour texts. fromCssHex trims the text,
 * scans its hex digits, and uses the fallback colour unless the trimmed text is exactly six
 * characters long.
 */
#include "ZorvikColor.h"

#include "ZorvikText.h"

namespace ZorvikColor {

QColor fromHex(quint32 hex, double alpha)
{
    // 0x123456 gives red 0x12, green 0x34 and blue 0x56.
    QColor c = QColor::fromRgb((hex >> 16) & 0xFF, (hex >> 8) & 0xFF, hex & 0xFF);
    c.setAlphaF(static_cast<float>(alpha));
    return c;
}

namespace {

bool isUnicodeAlphanumeric(char32_t ucs)
{
    return QChar::isLetterOrNumber(ucs) || QChar::isMark(ucs);
}

int hexDigit(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

QString trimNonAlphanumeric(const QString& text)
{
    // Works on code points, so a surrogate pair is tested as one character, and "#a1b2c3;" trims
    // to "a1b2c3".
    const QList<uint> ucs = text.toUcs4();
    qsizetype begin = 0;
    qsizetype end = ucs.size();
    while (begin < end && !isUnicodeAlphanumeric(ucs[begin]))
        ++begin;
    while (end > begin && !isUnicodeAlphanumeric(ucs[end - 1]))
        --end;
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(ucs.constData() + begin), end - begin);
}

} // namespace

QColor fromCssHex(const QString& text)
{
    const QString trimmed = trimNonAlphanumeric(text);

    quint64 scanned = fallbackHex;
    qsizetype i = 0;
    // The prefix counts toward the six characters, so "0x1234" passes the length test and scans as
    // 0x1234.
    if (trimmed.size() >= 2 && trimmed[0] == u'0' && (trimmed[1] == u'x' || trimmed[1] == u'X'))
        i = 2;
    quint64 value = 0;
    bool anyDigit = false;
    for (; i < trimmed.size(); ++i) {
        const int d = hexDigit(trimmed[i]);
        // Scanning stops at the first non-hex character: "12zz56" yields 0x12.
        if (d < 0)
            break;
        value = (value << 4) | static_cast<quint64>(d);
        anyDigit = true;
    }
    // With no digit at all, as in "zzzzzz", scanned keeps the fallback value.
    if (anyDigit)
        scanned = value;

    if (ZorvikText::graphemeCount(trimmed) != 6)
        return fromHex(fallbackHex);
    return fromHex(static_cast<quint32>(scanned & 0xFFFFFF));
}

} // namespace ZorvikColor
