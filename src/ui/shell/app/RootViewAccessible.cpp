#include "ui/shell/app/RootViewAccessible.h"

#include "ui/shell/app/ZorvikRootView.h"
#include "ui/shell/overlays/PictureLightbox.h"

namespace {

QAccessibleInterface* rootViewFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String("ZorvikRootView"))
        return new RootViewAccessible(static_cast<ZorvikRootView*>(object));
    return nullptr;
}

} // namespace

RootViewAccessible::RootViewAccessible(ZorvikRootView* view) : QAccessibleWidget(view) {}

void RootViewAccessible::install(ZorvikRootView* view)
{
    static bool installed = false;
    if (!installed)
        QAccessible::installFactory(rootViewFactory);
    installed = true;
    // The view's construction may already have made a plain interface, before the view was a root
    // view (a screen reader attached from the start asks early); it is replaced.
    QAccessibleInterface* made = QAccessible::queryAccessibleInterface(view);
    if (made && !dynamic_cast<RootViewAccessible*>(made))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

ZorvikRootView* RootViewAccessible::view() const
{
    return static_cast<ZorvikRootView*>(widget());
}

QWidget* RootViewAccessible::cover() const
{
    QWidget* lightbox = view()->lightbox();
    return lightbox && lightbox->isVisible() ? lightbox : nullptr;
}

int RootViewAccessible::childCount() const
{
    return cover() ? 1 : QAccessibleWidget::childCount();
}

QAccessibleInterface* RootViewAccessible::child(int index) const
{
    if (QWidget* lightbox = cover())
        return index == 0 ? QAccessible::queryAccessibleInterface(lightbox) : nullptr;
    return QAccessibleWidget::child(index);
}

int RootViewAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    if (QWidget* lightbox = cover())
        return child && child->object() == lightbox ? 0 : -1;
    return QAccessibleWidget::indexOfChild(child);
}
