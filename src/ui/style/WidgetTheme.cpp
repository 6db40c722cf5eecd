#include "WidgetTheme.h"

#include <QWidget>

ZorvikTheme widgetTheme(const QWidget* widget)
{
    // Each theme has its own stage colour, which the palette holds as its window colour.
    const QRgb stage = widget->palette().color(QPalette::Active, QPalette::Window).rgb();
    for (const ZorvikTheme& theme : ZorvikTheme::allCases()) {
        if (theme.bgStage().rgb() == stage)
            return theme;
    }
    return ZorvikTheme::graphite;
}
