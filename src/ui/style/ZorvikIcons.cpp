/*
 * Turns symbol names into glyphs of a bundled icon font and draws them. glyph looks a name up in
 * the fixed table, and family registers the font once. paint draws one glyph centred in a box, and
 * icon renders it into a transparent pixmap at the application's pixel ratio. An unknown name
 * gives an empty string, so nothing is drawn.
 */
#include "ui/style/ZorvikIcons.h"

#include "ui/style/ZorvikFont.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QRectF>
#include <QtMath>

#include <array>
#include <utility>

namespace {

// Pairs a symbol name with the single UTF-16 code unit drawn for it, so each glyph fits one QChar
// and needs no surrogate pair.
struct SymbolGlyph
{
    const char16_t* symbol;
    char16_t codepoint; // Material Design Icons 1.6, private use area
};

// The one place where symbol names become glyphs.
constexpr std::array<SymbolGlyph, 29> symbolTable{{
    {u"arrow.triangle.2.circlepath", 0xF4E6},       // sync
    {u"arrowshape.turn.up.left.fill", 0xF45A},      // reply
    {u"at", 0xF065},                                // at
    {u"bubble.left.and.bubble.right.fill", 0xF28C}, // forum
    {u"chart.bar.xaxis", 0xF128},                   // chart-bar
    {u"checkmark.circle.fill", 0xF5E0},             // check-circle
    {u"chevron.down", 0xF140},                      // chevron-down
    {u"circle", 0xF130},                            // checkbox-blank-circle-outline
    {u"doc.fill", 0xF219},                          // file-document
    {u"gearshape.fill", 0xF493},                    // settings
    {u"headphones", 0xF2CB},                        // headphones
    {u"magnifyingglass", 0xF349},                   // magnify
    {u"mic.fill", 0xF36C},                          // microphone
    {u"mic.slash.fill", 0xF36D},                    // microphone-off
    {u"number", 0xF423},                            // pound
    {u"paperclip", 0xF3E2},                         // paperclip
    {u"paperplane.fill", 0xF48A},                   // send
    {u"person.2.fill", 0xF00E},                     // account-multiple
    {u"phone.down.fill", 0xF3F5},                   // phone-hangup
    {u"phone.down.waves.left.and.right", 0xF3F6},   // phone-in-talk
    {u"phone.fill", 0xF3F2},                        // phone
    {u"pin.fill", 0xF403},                          // pin
    {u"plus", 0xF415},                              // plus
    {u"plus.circle.fill", 0xF417},                  // plus-circle
    {u"safari", 0xF18B},                            // compass
    {u"speaker.slash.fill", 0xF581},                // volume-off
    {u"speaker.wave.2.fill", 0xF57E},               // volume-high
    {u"waveform", 0xF430},                          // pulse
    {u"xmark.circle.fill", 0xF159},                 // close-circle
}};

} // namespace

namespace ZorvikIcons {

QString glyph(QStringView symbol)
{
    // A linear scan comparing whole names. The first match wins, so a repeated name later in the
    // table would never be reached.
    for (const SymbolGlyph& entry : symbolTable) {
        if (symbol == QStringView(entry.symbol))
            return QString(QChar(entry.codepoint));
    }
    return {};
}

QStringList symbolNames()
{
    QStringList names;
    names.reserve(qsizetype(symbolTable.size()));
    for (const SymbolGlyph& entry : symbolTable)
        names.append(QString::fromUtf16(entry.symbol));
    return names;
}

QString family()
{
    // The lambda runs on the first call only, so the font file is registered once. If loading
    // fails, the id is -1, the family list is empty and the installed family name is used instead.
    static const QString loaded = [] {
        const int id =
            QFontDatabase::addApplicationFont(QStringLiteral(":/zorvik/fonts/materialdesignicons.ttf"));
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        return families.isEmpty() ? QStringLiteral("Material Design Icons") : families.first();
    }();
    return loaded;
}

QFont font(qreal points)
{
    QFont font(family());
    // Sizes arrive as layout points, which are device-independent pixels: at 96 logical DPI, 20
    // becomes 20 × 72 / 96 = 15 font points.
    font.setPointSizeF(ZorvikFont::toFontPoints(points));
    // No fallback to other fonts: a codepoint the icon font lacks draws nothing rather than some
    // other font's character.
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

QFont emojiFont(qreal points)
{
    QFont font(QStringLiteral("Noto Color Emoji"));
    font.setPointSizeF(ZorvikFont::toFontPoints(points));
    return font;
}

void paint(QPainter& painter, const QRectF& box, QStringView symbol, const QColor& color, qreal points)
{
    painter.save();
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font(points));
    painter.setPen(color);
    painter.drawText(box, Qt::AlignCenter, glyph(symbol));
    painter.restore();
}

QIcon icon(QStringView symbol, const QColor& color, qreal points)
{
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    // The pixmap is a square whose side is the point size rounded up, scaled by the ratio. For
    // example, 13.5 points at ratio 2 gives side 14 and a 28×28 pixmap shown as 14×14.
    const int side = qCeil(points);
    QPixmap pixmap(QSize(side, side) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paint(painter, QRectF(0, 0, side, side), symbol, color, points);
    painter.end();
    return QIcon(pixmap);
}

} // namespace ZorvikIcons
