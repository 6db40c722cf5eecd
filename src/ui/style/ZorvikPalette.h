#pragma once

#include "model/ZorvikTheme.h"

#include <QPalette>

class QWidget;

// The widget palette of a theme: what the root view, its sheets and the menu bar draw with.
namespace ZorvikPalette {

QPalette forTheme(const ZorvikTheme& theme);

// Gives one widget (a label, a glyph) its own text colour, keeping the rest of its palette.
void setTextColour(QWidget* widget, const QColor& colour);

} // namespace ZorvikPalette
