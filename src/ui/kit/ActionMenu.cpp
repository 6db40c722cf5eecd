#include "ui/kit/ActionMenu.h"

#include "ui/style/ZorvikSignalColors.h"

#include <QStyleOptionMenuItem>

namespace {

const char* const destructiveProperty = "destructive";

} // namespace

ActionMenu::ActionMenu(QWidget* parent) : QMenu(parent)
{
    // The palette and font of the parent reach the popup window, also when the theme changes later.
    setAttribute(Qt::WA_WindowPropagation);
}

QAction* ActionMenu::addDestructiveAction(const QString& text)
{
    QAction* action = addAction(text);
    action->setProperty(destructiveProperty, true);
    return action;
}

bool ActionMenu::isDestructive(const QAction* action)
{
    return action && action->property(destructiveProperty).toBool();
}

ActionMenu* ActionMenu::addSubmenu(const QString& title)
{
    auto* submenu = new ActionMenu(this);
    submenu->setTitle(title);
    addMenu(submenu);
    return submenu;
}

void ActionMenu::initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const
{
    QMenu::initStyleOption(option, action);
    if (!isDestructive(action))
        return;
    // Red at rest; on the accent-filled highlight the text stays white, which reads better.
    for (const QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        option->palette.setColor(role, ZorvikSignalColors::red());
}
