/*
 * Builds a Qt widget palette from a theme's colours, and changes one widget's text colour.
 * forTheme fills the Active and Inactive groups with the same colours. It then gives the Disabled
 * group's text roles the secondary text colour and keeps the same backgrounds, so disabled
 * controls dim only their text.
 */
#include "ui/style/ZorvikPalette.h"

#include <QWidget>

namespace ZorvikPalette {

QPalette forTheme(const ZorvikTheme& theme)
{
    QPalette palette;
    const QColor text = theme.textPrimary();
    const QColor secondary = theme.textSecondary();
    // Active and Inactive get identical colours, so a window losing focus keeps its look.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Window, theme.bgStage());
        palette.setColor(group, QPalette::WindowText, text);
        palette.setColor(group, QPalette::Base, theme.bgElevated());
        palette.setColor(group, QPalette::AlternateBase, theme.bgSidebar());
        palette.setColor(group, QPalette::Text, text);
        palette.setColor(group, QPalette::Button, theme.bgElevated());
        palette.setColor(group, QPalette::ButtonText, text);
        palette.setColor(group, QPalette::PlaceholderText, secondary);
        palette.setColor(group, QPalette::ToolTipBase, theme.bgElevated());
        palette.setColor(group, QPalette::ToolTipText, text);
        palette.setColor(group, QPalette::Highlight, theme.accent());
        palette.setColor(group, QPalette::HighlightedText, Qt::white);
        palette.setColor(group, QPalette::Link, theme.accent());
        palette.setColor(group, QPalette::BrightText, Qt::white);
        // Light themes use pure white for this bevel role; dark themes derive it from the elevated
        // background, where lighter(140) gives a colour 40 percent brighter.
        palette.setColor(group, QPalette::Light,
                         theme.isLight() ? Qt::white : theme.bgElevated().lighter(140));
        palette.setColor(group, QPalette::Midlight, theme.bgElevated().lighter(120));
        palette.setColor(group, QPalette::Mid, theme.bgSidebar());
        palette.setColor(group, QPalette::Dark, theme.bgRail());
        palette.setColor(group, QPalette::Shadow, Qt::black);
    }
    // Only three text roles and three backgrounds are set for Disabled; its other roles keep the
    // default palette's colours.
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, secondary);
    palette.setColor(QPalette::Disabled, QPalette::Window, theme.bgStage());
    palette.setColor(QPalette::Disabled, QPalette::Base, theme.bgElevated());
    palette.setColor(QPalette::Disabled, QPalette::Button, theme.bgElevated());
    return palette;
}

void setTextColour(QWidget* widget, const QColor& colour)
{
    // Starts from the widget's current palette so that only WindowText changes and every other
    // role stays as it was.
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

} // namespace ZorvikPalette
