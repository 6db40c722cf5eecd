#pragma once

#include "model/ZorvikTheme.h"

#include <QColor>

class QWidget;

// The theme a widget is drawn in: the nearest one carried by the widget or one of its ancestors, so a
// subtree with colours of its own (a column, a sheet, a menu) still finds it. Graphite where none is.
ZorvikTheme widgetTheme(const QWidget* widget);

// Makes `widget` carry `theme` for itself and everything below it, and gives it the theme's palette,
// which Qt propagates to every child (sending them QEvent::PaletteChange, on which views redraw). The
// root view does this with the store's theme, so no view follows the store's theme on its own.
void applyWidgetTheme(QWidget* widget, const ZorvikTheme& theme);

// `color` with its opacity scaled by `alpha`.
QColor withAlpha(QColor color, qreal alpha);
