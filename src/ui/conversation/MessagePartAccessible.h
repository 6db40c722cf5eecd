/*
 * Declares the accessible node for one pressable part of a message row, identified by a RowHit,
 * under the node of its message item. It answers both as a plain accessible element and as an
 * action interface, so one object gives assistive tools a button's text, place, state and actions.
 * It keeps the item it belongs to and the part it stands for.
 */
#pragma once

#include "ui/conversation/RowLayout.h"

#include <QAccessibleInterface>

class MessageItemAccessible;

// A part of a message that Tab reaches and Space presses: a picture, "Öffnen", a poll option or a
// reaction chip, as a button of the message's item.
class MessagePartAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    MessagePartAccessible(MessageItemAccessible* item, RowHit part);

    const RowHit& part() const { return m_part; }

    bool isValid() const override;
    // The part has no QObject of its own; its window and rectangle come from the overrides
    // declared here instead.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QList<std::pair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation match = QAccessible::AllRelations) const override;
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    // A leaf: it has no children, so child lookups give null and indexOfChild gives -1.
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override;
    // The text is read-only; a request to change it is ignored.
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

private:
    MessageItemAccessible* m_item;
    RowHit m_part;
};
