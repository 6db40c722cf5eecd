#pragma once

#include <QFont>

// Fonts sized in points as the layout speaks of them: one point is one device-independent pixel.
namespace ZorvikFont {

// The system font at that size (fractions kept) and weight.
QFont system(qreal points, QFont::Weight weight = QFont::Normal);

// Converts a size in device-independent pixels to the point size QFont expects on this screen.
qreal toFontPoints(qreal points);

} // namespace ZorvikFont
