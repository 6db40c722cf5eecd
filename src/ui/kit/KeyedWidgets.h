#pragma once

#include <QHash>
#include <QLayout>
#include <QList>
#include <QString>
#include <QWidget>

// Lists of child widgets kept by record id: a record that stays keeps its widget (and with it the
// scroll position, focus and hover), a changed record updates its widget in place, and only records
// that went away lose theirs.
namespace KeyedWidgets {

// The widgets for `records` in their order: reused by id, updated or made. Widgets whose id is gone
// are hidden and deleted once the current event is done (one of them may be sending it). A repeated
// id gets its widget once.
template <typename Widget, typename Record, typename IdOf, typename Make, typename Update>
QList<Widget*> reuse(QHash<QString, Widget*>& byId, const QList<Record>& records, IdOf idOf, Make make,
                     Update update)
{
    QHash<QString, Widget*> kept;
    QList<Widget*> order;
    for (const Record& record : records) {
        const QString id = idOf(record);
        if (kept.contains(id))
            continue;
        Widget* widget = byId.take(id);
        if (widget)
            update(widget, record);
        else
            widget = make(record);
        kept.insert(id, widget);
        order.append(widget);
    }
    for (Widget* gone : std::as_const(byId)) {
        gone->hide();
        if (QWidget* parent = gone->parentWidget(); parent && parent->layout())
            parent->layout()->removeWidget(gone);
        gone->deleteLater();
    }
    byId = kept;
    return order;
}

// Puts the widgets at positions start, start + 1, ... of the layout; those already in place stay put.
template <typename Layout, typename Widget>
void placeInOrder(Layout* layout, int start, const QList<Widget*>& order)
{
    for (int i = 0; i < int(order.size()); ++i) {
        QWidget* widget = order.at(i);
        const QLayoutItem* item = layout->itemAt(start + i);
        if (item && item->widget() == widget)
            continue;
        layout->removeWidget(widget);
        layout->insertWidget(start + i, widget);
        widget->show();
    }
}

} // namespace KeyedWidgets
