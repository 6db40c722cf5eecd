#include "WidgetTheme.h"

#include <QWidget>

ZorvikTheme widgetTheme(const QWidget* widget)
{
    // Each theme has its own stage colour, which the palette holds as its window colour. A column
    // that is filled with its own background (rail, sidebar) changes that colour for everything
    // inside it, so the nearest ancestor that still carries a stage colour decides.
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const QRgb stage = w->palette().color(QPalette::Active, QPalette::Window).rgb();
        for (const ZorvikTheme& theme : ZorvikTheme::allCases()) {
            if (theme.bgStage().rgb() == stage)
                return theme;
        }
    }
    return ZorvikTheme::graphite;
}
