#pragma once

#include <QMenu>

// A popup menu of actions in the theme of the widget it opens from, its submenus included. A popup
// is a window of its own and would otherwise draw in the platform's light look. An action marked
// destructive is drawn in the warning red.
class ActionMenu : public QMenu
{
    Q_OBJECT
public:
    explicit ActionMenu(QWidget* parent = nullptr);

    QAction* addDestructiveAction(const QString& text);
    static bool isDestructive(const QAction* action);
    // A submenu drawn like this menu.
    ActionMenu* addSubmenu(const QString& title);

protected:
    void initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const override;
};
