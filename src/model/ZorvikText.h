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

} // namespace ZorvikText
