#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QString>
#include <QStringView>

class QPainter;
class QRectF;

// The symbols the views name, drawn as glyphs of the embedded Material Design Icons font.
// Symbol names are the ones the layout uses ("mic.slash.fill", "xmark.circle.fill", ...); every
// name maps to exactly one glyph in one table, so a view never picks a glyph itself.
namespace ZorvikIcons {

// The glyph for a symbol name, or an empty text for a name the table does not know.
QString glyph(QStringView symbol);
// Every symbol name the table knows.
QStringList symbolNames();

// The icon font's family name (loaded from the resource on first use).
QString family();
// The icon font at a size in points (device-independent pixels).
QFont font(qreal points);
// The emoji font (Noto Color Emoji) at a size in points.
QFont emojiFont(qreal points);

// Draws the symbol centred in the box.
void paint(QPainter& painter, const QRectF& box, QStringView symbol, const QColor& color, qreal points);
// The symbol as an icon, for buttons; the pixmap is points x points (plus the screen's pixel ratio).
QIcon icon(QStringView symbol, const QColor& color, qreal points);

} // namespace ZorvikIcons
