#pragma once

#include <QString>
#include <QStringList>

// Text helpers that count what a user sees as one character.
namespace ZorvikText {

// Extended grapheme clusters, so "é" written with a combining mark or a composed emoji counts once.
QStringList graphemes(const QString& text, qsizetype limit = -1);
qsizetype graphemeCount(const QString& text);

// Full Unicode upper-casing, independent of the user's locale ('ß' becomes "SS").
QString upperFull(const QString& text);

// A name or title drawn on one line: every run of line breaks (LF, CR, VT, FF, NEL, U+2028, U+2029)
// becomes one space, so a name never takes a second line.
QString oneLine(const QString& text);

} // namespace ZorvikText
