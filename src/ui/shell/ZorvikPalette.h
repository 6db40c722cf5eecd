#pragma once

#include "model/ZorvikTheme.h"

#include <QPalette>

// The widget palette of a theme: what the root view, its sheets and the menu bar draw with.
namespace ZorvikPalette {

QPalette forTheme(const ZorvikTheme& theme);

} // namespace ZorvikPalette
