#pragma once

#include "model/ZorvikMessage.h"

#include <QAccessibleInterface>
#include <QList>

class MessageListAccessible;
class MessageListView;

// One row of the painted list as a list item. It reads the row's message anew on every question, found
// by the row's key, so it never tells an old text; its parts (pictures, "Öffnen", poll options,
// reactions) are its children, made on demand like the item itself.
class MessageItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    MessageItemAccessible(MessageListAccessible* list, quint64 rowKey, qsizetype row);
    ~MessageItemAccessible() override;

    // What the item reads: author, time and text as its name, the rest as its description.
    static QString nameOf(const ZorvikMessage& msg);
    static QString descriptionOf(const ZorvikMessage& msg);
    static QString votesText(qint64 votes);

    // The item's row now, or -1 once it has gone.
    qsizetype row() const;
    MessageListView* list() const;

    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QList<std::pair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation match = QAccessible::AllRelations) const override;
    QAccessibleInterface* focusChild() const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

private:
    MessageListAccessible* m_list;
    quint64 m_rowKey;
    mutable qsizetype m_row;
    mutable QList<QAccessible::Id> m_parts;
};
