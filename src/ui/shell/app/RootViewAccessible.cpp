#include "ui/shell/app/RootViewAccessible.h"

#include "ui/shell/app/ZorvikRootView.h"
#include "ui/shell/overlays/PictureLightbox.h"
#include "ui/shell/overlays/SheetWindow.h"
#include "ui/shell/overlays/ToastCapsule.h"

#include <algorithm>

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
    QAccessible::installFactory(rootViewFactory); // Qt keeps one of each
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

std::optional<QList<QWidget*>> RootViewAccessible::covered() const
{
    // An open sheet is a window of its own and the only place to act until it closes.
    const QList<SheetWindow*> sheets = view()->findChildren<SheetWindow*>(Qt::FindDirectChildrenOnly);
    const bool sheetOpen = std::any_of(sheets.begin(), sheets.end(),
                                       [](const SheetWindow* sheet) { return sheet->isVisible(); });
    QList<QWidget*> shown;
    if (!sheetOpen) {
        QWidget* lightbox = view()->lightbox();
        if (!lightbox || !lightbox->isVisible())
            return std::nullopt;
        shown.append(lightbox);
    }
    // A toast is read wherever the keyboard is, so it stays findable over both.
    auto* toast = view()->findChild<ToastCapsule*>(QString(), Qt::FindDirectChildrenOnly);
    if (toast && toast->isVisible())
        shown.append(toast);
    return shown;
}

int RootViewAccessible::childCount() const
{
    if (const auto shown = covered())
        return int(shown->size());
    return QAccessibleWidget::childCount();
}

QAccessibleInterface* RootViewAccessible::child(int index) const
{
    if (const auto shown = covered())
        return index >= 0 && index < shown->size() ? QAccessible::queryAccessibleInterface(shown->at(index))
                                                   : nullptr;
    return QAccessibleWidget::child(index);
}

int RootViewAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    if (const auto shown = covered())
        return child ? int(shown->indexOf(qobject_cast<QWidget*>(child->object()))) : -1;
    return QAccessibleWidget::indexOfChild(child);
}
