/*
 * Text helpers built on QTextBoundaryFinder and QString. graphemes and graphemeCount step through
 * grapheme boundaries, upperFull upper-cases, and oneLine folds each run of line-break characters
 * into one space.
 */
#include "ZorvikText.h"

#include <QLocale>
#include <QTextBoundaryFinder>

namespace ZorvikText {

QStringList graphemes(const QString& text, qsizetype limit)
{
    QStringList out;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    // A negative limit means no limit; a limit of 0 returns an empty list without moving the
    // finder.
    while (limit < 0 || out.size() < limit) {
        // The finder starts at position 0, so the first call returns the end of the first cluster.
        // It returns -1 past the end. Example: "e" + U+0301 + "x" gives ["é", "x"].
        const qsizetype next = finder.toNextBoundary();
        if (next < 0)
            break;
        out.append(text.mid(start, next - start));
        start = next;
    }
    return out;
}

qsizetype graphemeCount(const QString& text)
{
    qsizetype n = 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    while (finder.toNextBoundary() >= 0)
        ++n;
    return n;
}

QString upperFull(const QString& text)
{
    // QString::toUpper applies the full special-casing table (ß -> SS) without looking at a locale.
    return text.toUpper();
}

QString oneLine(const QString& text)
{
    const auto isBreak = [](QChar c) {
        switch (c.unicode()) {
        case u'\n':
        case u'\r':
        case u'\v':
        case u'\f':
        case 0x0085:
        case 0x2028:
        case 0x2029:
            return true;
        default:
            return false;
        }
    };
    QString out;
    out.reserve(text.size());
    // Tracks whether the previous character was a break, so "a\r\n\nb" becomes "a b". A leading or
    // trailing break still leaves one space there.
    bool inBreak = false;
    for (const QChar c : text) {
        if (isBreak(c)) {
            if (!inBreak)
                out.append(u' ');
            inBreak = true;
        } else {
            out.append(c);
            inBreak = false;
        }
    }
    return out;
}

} // namespace ZorvikText
