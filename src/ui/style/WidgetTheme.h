#pragma once

#include "model/ZorvikTheme.h"

class QWidget;

// The theme a widget is drawn in. The root view carries the store's theme into its widget palette,
// which Qt propagates to every child (and sends them QEvent::PaletteChange); this reads it back, so
// no view needs to follow the store's theme on its own.
ZorvikTheme widgetTheme(const QWidget* widget);
