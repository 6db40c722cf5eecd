#include "WidgetTheme.h"

#include "ui/style/ZorvikPalette.h"

#include <QVariant>
#include <QWidget>

namespace {

// A dynamic property, not a palette colour: the palette is the widgets' own to change.
constexpr const char* themeProperty = "zorvikTheme";

} // namespace

ZorvikTheme widgetTheme(const QWidget* widget)
{
    for (const QWidget* carrier = widget; carrier; carrier = carrier->parentWidget()) {
        const QVariant carried = carrier->property(themeProperty);
        if (carried.isValid())
            return ZorvikTheme(ZorvikTheme::Case(carried.toInt()));
    }
    return ZorvikTheme::graphite;
}

void applyWidgetTheme(QWidget* widget, const ZorvikTheme& theme)
{
    // The property first: the palette's change events make the views read the theme again.
    widget->setProperty(themeProperty, int(theme.value()));
    widget->setPalette(ZorvikPalette::forTheme(theme));
}

QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(float(color.alphaF() * alpha));
    return color;
}
