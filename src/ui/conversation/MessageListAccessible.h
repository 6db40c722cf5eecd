#pragma once

#include <QAccessibleWidget>
#include <QHash>

class MessageListView;

// What a screen reader sees of the painted message list: a list with one item per row. Items are made
// when a reader asks for them and kept by the row's key, so two rows of one id are two items; a message
// that changes or goes is forgotten, so its item is made again from the new value.
class MessageListAccessible : public QAccessibleWidget
{
public:
    explicit MessageListAccessible(MessageListView* list);
    ~MessageListAccessible() override;

    // Installed once; answers for MessageListView only.
    static void installFactory();

    MessageListView* list() const;

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

    // The item of the row's message, made now if needed.
    QAccessibleInterface* itemFor(qsizetype row) const;
    // The child index of a row: the older-messages button, while shown, comes first.
    int childIndexOfRow(qsizetype row) const;
    void forget(quint64 rowKey);
    void forgetAll();

private:
    int rowOffset() const;

    mutable QHash<quint64, QAccessible::Id> m_items;
};
