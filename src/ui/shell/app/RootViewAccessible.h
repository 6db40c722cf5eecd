#pragma once

#include <QAccessibleWidget>

class ZorvikRootView;

// The root view as a screen reader sees it. While the lightbox is open it covers everything, so it
// is the view's only child: nothing behind it can be found or pressed until it closes.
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
    QWidget* cover() const; // the open lightbox, or none
};
