#pragma once

#include <QColor>
#include <QString>

// The two ways the client turns numbers and server texts into colours.
namespace ZorvikColor {

// Bits 16-23 red, 8-15 green, 0-7 blue; the top byte is ignored.
QColor fromHex(quint32 hex, double alpha = 1.0);

// A CSS "#RRGGBB" text as the server sends it; anything unreadable is #D98A3C.
QColor fromCssHex(const QString& text);

inline constexpr quint32 fallbackHex = 0xD98A3C;

} // namespace ZorvikColor
