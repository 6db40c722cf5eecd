#pragma once

#include <QMenu>

// The server header's action menu; an action marked destructive is drawn in the warning red.
class ServerMenu : public QMenu
{
    Q_OBJECT
public:
    explicit ServerMenu(QWidget* parent = nullptr);

    QAction* addDestructiveAction(const QString& text);
    static bool isDestructive(const QAction* action);

protected:
    void initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const override;
};
