/*
 * Builds the application's accessible children from the top-level windows on every query, with no
 * cache, so childCount, indexOfChild and child agree with the windows open at that moment. The
 * factory answers for the application object alone. install registers it and drops any interface
 * made earlier, so the next query for the application goes through the factory.
 */
#include "ui/shell/app/ApplicationAccessible.h"

#include <QGuiApplication>
#include <QWindow>

namespace {

QAccessibleInterface* applicationFactory(const QString& className, QObject* object)
{
    // Any other object gets nullptr, which leaves it to other factories or Qt's own interfaces.
    if (object == qApp && className == QLatin1String("QApplication"))
        return new ApplicationAccessible;
    return nullptr;
}

} // namespace

QObjectList ApplicationAccessible::windowRoots()
{
    QObjectList roots;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        // A popup that is hidden counts as closed, so a menu leaves the tree as soon as it closes.
        if (window->type() == Qt::Desktop || (window->type() == Qt::Popup && !window->isVisible()))
            continue;
        QAccessibleInterface* root = window->accessibleRoot();
        if (!root || !root->object())
            continue;
        // A submenu is already in the tree below its entry in the menu it opened from.
        if (window->type() == Qt::Popup) {
            QAccessibleInterface* parent = root->parent();
            if (parent && parent->object() != qApp)
                continue;
        }
        roots.append(root->object());
    }
    return roots;
}

int ApplicationAccessible::childCount() const
{
    return int(windowRoots().size());
}

int ApplicationAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    // A null child gives -1, as does one whose object is not among the current roots.
    return child ? int(windowRoots().indexOf(child->object())) : -1;
}

QAccessibleInterface* ApplicationAccessible::child(int index) const
{
    const QObjectList roots = windowRoots();
    // With two roots, index 2 or -1 gives nullptr.
    if (index < 0 || index >= roots.size())
        return nullptr;
    return QAccessible::queryAccessibleInterface(roots.at(index));
}

void ApplicationAccessible::install()
{
    QAccessible::installFactory(applicationFactory); // Qt keeps one of each
    QAccessibleInterface* current = QAccessible::queryAccessibleInterface(qApp);
    // Once the old interface is deleted, the next query for the application goes through the
    // factory installed above.
    if (current && !dynamic_cast<ApplicationAccessible*>(current))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(current));
}
