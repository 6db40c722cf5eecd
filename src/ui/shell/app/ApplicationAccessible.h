#pragma once

#include <QAccessibleObject>

// The program as a screen reader sees it: its windows and, while one is open, the popup menu with
// its items. Qt leaves popups out of the application's children, so an open menu was announced but
// could not be found in the tree.
class ApplicationAccessible : public QAccessibleApplication
{
public:
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* child(int index) const override;

    // Makes this the application's interface, replacing one made before.
    static void install();

private:
    static QObjectList windowRoots();
};
