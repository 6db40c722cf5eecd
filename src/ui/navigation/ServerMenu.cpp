#include "ui/navigation/ServerMenu.h"

#include "ui/style/ZorvikSignalColors.h"

#include <QStyleOptionMenuItem>

namespace {

const char* const destructiveProperty = "destructive";

} // namespace

ServerMenu::ServerMenu(QWidget* parent) : QMenu(parent)
{
    // A popup is a window of its own; this one is drawn in the theme of the column it opens from.
    setAttribute(Qt::WA_WindowPropagation);
}

QAction* ServerMenu::addDestructiveAction(const QString& text)
{
    QAction* action = addAction(text);
    action->setProperty(destructiveProperty, true);
    return action;
}

bool ServerMenu::isDestructive(const QAction* action)
{
    return action && action->property(destructiveProperty).toBool();
}

void ServerMenu::initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const
{
    QMenu::initStyleOption(option, action);
    if (!isDestructive(action))
        return;
    // Red at rest; on the accent-filled highlight the text stays white, which reads better.
    for (const QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        option->palette.setColor(role, ZorvikSignalColors::red());
}
