/*
 * Gives the server menu its own object name; the server header adds its entries.
 */
#include "ui/navigation/ServerMenu.h"

ServerMenu::ServerMenu(QWidget* parent) : ActionMenu(parent)
{
    setObjectName(QStringLiteral("serverMenu"));
}
