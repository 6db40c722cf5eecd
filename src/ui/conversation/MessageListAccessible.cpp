/*
 * Exposes the painted MessageListView to screen readers as a list. A factory hands Qt a
 * MessageListAccessible for each MessageListView widget. The list's children are the
 * older-messages button, at index 0 while it is shown, then one item per row. Items are made
 * lazily in itemFor, registered with QAccessible and cached by row key in m_items. forget and
 * forgetAll delete them from the registry, so the next question builds a fresh item. rowOffset
 * shifts every row index by one while the button shows, so child, childCount and childIndexOfRow
 * must all go through it.
 */
#include "ui/conversation/MessageListAccessible.h"

#include "ui/conversation/MessageItemAccessible.h"
#include "ui/conversation/MessageListView.h"

#include <QPushButton>

namespace {

QAccessibleInterface* messageListFactory(const QString& className, QObject* object)
{
    // Any other class name, or a null or non-widget object, yields null, so Qt asks other
    // factories.
    if (className == QLatin1String("MessageListView") && object && object->isWidgetType())
        return new MessageListAccessible(static_cast<MessageListView*>(object));
    return nullptr;
}

} // namespace

MessageListAccessible::MessageListAccessible(MessageListView* list)
    : QAccessibleWidget(list, QAccessible::List)
{
    list->m_accessibleMade = true;
}

MessageListAccessible::~MessageListAccessible()
{
    forgetAll();
}

void MessageListAccessible::installFactory()
{
    QAccessible::installFactory(messageListFactory); // Qt keeps one of each
}

MessageListView* MessageListAccessible::list() const
{
    return static_cast<MessageListView*>(widget());
}

int MessageListAccessible::rowOffset() const
{
    return list()->shownOlderButton() ? 1 : 0;
}

int MessageListAccessible::childIndexOfRow(qsizetype row) const
{
    return int(row) + rowOffset();
}

int MessageListAccessible::childCount() const
{
    return int(list()->rowCount()) + rowOffset();
}

QAccessibleInterface* MessageListAccessible::child(int index) const
{
    if (index < 0)
        return nullptr;
    // With the button shown, index 0 is the button and index 3 maps to row 2.
    if (QPushButton* older = list()->shownOlderButton(); older && index == 0)
        return QAccessible::queryAccessibleInterface(older);
    return itemFor(index - rowOffset());
}

QAccessibleInterface* MessageListAccessible::itemFor(qsizetype row) const
{
    if (row < 0 || row >= list()->rowCount())
        return nullptr;
    const quint64 key = list()->keyAt(row);
    // A zero id from value() means no cached item, so one is made; the registry then owns it until
    // forget deletes it.
    if (const QAccessible::Id known = m_items.value(key))
        return QAccessible::accessibleInterface(known);
    auto* item = new MessageItemAccessible(const_cast<MessageListAccessible*>(this), key, row);
    m_items.insert(key, QAccessible::registerAccessibleInterface(item));
    return item;
}

int MessageListAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    if (!child)
        return -1;
    // Only the button has an object here, since items answer object() with null.
    if (child->object()) {
        QPushButton* older = list()->shownOlderButton();
        return older && child->object() == older ? 0 : -1;
    }
    const auto* item = dynamic_cast<const MessageItemAccessible*>(child);
    if (!item)
        return -1;
    const qsizetype row = item->row();
    // A gone item reports row -1 and so has no index.
    return row < 0 ? -1 : childIndexOfRow(row);
}

QAccessibleInterface* MessageListAccessible::childAt(int x, int y) const
{
    MessageListView* view = list();
    // The button is checked first because it is placed over the top of the viewport.
    if (QPushButton* older = view->shownOlderButton();
        older && QRect(older->mapToGlobal(QPoint(0, 0)), older->size()).contains(x, y))
        return QAccessible::queryAccessibleInterface(older);
    const QPoint local = view->viewport()->mapFromGlobal(QPoint(x, y));
    if (!view->viewport()->rect().contains(local))
        return nullptr;
    const qsizetype row = view->rowAtViewportY(local.y());
    // A point in the spacing between rows matches no row geometry and yields null.
    return view->rowGeometry(row).contains(local) ? itemFor(row) : nullptr;
}

QAccessibleInterface* MessageListAccessible::focusChild() const
{
    MessageListView* view = list();
    if (!view->hasFocus())
        return QAccessibleWidget::focusChild();
    QAccessibleInterface* item = itemFor(view->focusedRow());
    if (!item)
        return QAccessibleWidget::focusChild();
    // A focused part of the row, such as a picture or poll option, is reported before the item
    // itself.
    if (QAccessibleInterface* part = item->focusChild())
        return part;
    return item;
}

void MessageListAccessible::forget(quint64 rowKey)
{
    if (const QAccessible::Id id = m_items.take(rowKey))
        QAccessible::deleteAccessibleInterface(id);
}

void MessageListAccessible::forgetAll()
{
    // The ids are copied and the map is cleared before any deletion, so no deletion runs while the
    // hash is being walked.
    const QList<QAccessible::Id> ids = m_items.values();
    m_items.clear();
    for (const QAccessible::Id id : ids)
        QAccessible::deleteAccessibleInterface(id);
}
