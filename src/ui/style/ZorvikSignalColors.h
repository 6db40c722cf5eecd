#pragma once

#include "model/ZorvikColor.h"

#include <QColor>
#include <QString>
#include <optional>

// The fixed colours that mean the same thing in every view, whatever the theme.
namespace ZorvikSignalColors {

// Online presence, an established connection, voice activity, joining and accepting.
inline QColor green()
{
    return ZorvikColor::fromHex(0x3BA55D);
}
// Mentions, muted or deafened state, hanging up, and the "dnd" presence.
inline QColor red()
{
    return ZorvikColor::fromHex(0xE05252);
}
// The "idle" presence.
inline QColor amber()
{
    return ZorvikColor::fromHex(0xE6A23C);
}
// A connection that is down (the home header's dot): the standard system orange.
inline QColor orange()
{
    return ZorvikColor::fromHex(0xFF9500);
}
// The sign-in screen's error line.
inline QColor errorRed()
{
    return ZorvikColor::fromHex(0xE55353);
}
// Offline presence: the standard system gray.
inline QColor offlineGray()
{
    return ZorvikColor::fromHex(0x8E8E93);
}

// A person's, server's or role's own colour; an absent field counts as "#D98A3C".
inline QColor ownColor(const std::optional<QString>& cssHex)
{
    return ZorvikColor::fromCssHex(cssHex.value_or(QStringLiteral("#D98A3C")));
}

} // namespace ZorvikSignalColors
