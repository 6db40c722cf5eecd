#pragma once

#include <QAccessibleWidget>
#include <QList>

#include <optional>

class ZorvikRootView;

// The root view as a screen reader sees it. While the lightbox is open it covers everything, so it
// is the view's only child, and while a sheet is open the sheet's window is the only place to act:
// nothing behind either can be found or pressed until it closes, except a toast shown meanwhile.
class RootViewAccessible : public QAccessibleWidget
{
public:
    explicit RootViewAccessible(ZorvikRootView* view);

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;

    // Makes this the interface of the root view (and of any made later).
    static void install(ZorvikRootView* view);

private:
    ZorvikRootView* view() const;
    // What a screen reader finds while something covers the view (none behind an open sheet, only
    // the lightbox while it is open; a shown toast in both cases), or nothing when the view's
    // children are all there.
    std::optional<QList<QWidget*>> covered() const;
};
