/*
 * Gives a screen reader one focusable, pressable item for each part of a message that Tab reaches:
 * an image, an open button, a poll option or a reaction. It holds no message data, only its parent
 * message item and the part's kind and index, and looks everything up through the list view on
 * each call, so it follows the row its parent currently stands for. Every query first checks the
 * part against the list's current parts, and pressing goes through the list's activatePart, the
 * same path as Space.
 */
#include "ui/conversation/MessagePartAccessible.h"

#include "ui/conversation/MessageItemAccessible.h"
#include "ui/conversation/MessageListView.h"

MessagePartAccessible::MessagePartAccessible(MessageItemAccessible* item, RowHit part)
    : m_item(item), m_part(part)
{}

bool MessagePartAccessible::isValid() const
{
    const MessageListView* view = m_item->list();
    // Valid only while the parent maps to a row and that row's current parts hold this exact kind
    // and index; since partsOf builds indices from the message's own lists, this keeps the lookups
    // below in range.
    return view && m_item->row() >= 0 && view->partsOf(m_item->row()).contains(m_part);
}

QWindow* MessagePartAccessible::window() const
{
    return m_item->window();
}

QList<std::pair<QAccessibleInterface*, QAccessible::Relation>>
MessagePartAccessible::relations(QAccessible::Relation) const
{
    return {};
}

QAccessibleInterface* MessagePartAccessible::parent() const
{
    return m_item;
}

QString MessagePartAccessible::text(QAccessible::Text t) const
{
    if (!isValid())
        return {};
    const ZorvikMessage& msg = m_item->list()->messageAt(m_item->row());
    const qsizetype i = m_part.index;
    const bool name = t == QAccessible::Name;
    // Only Name and Description are answered. An image is named "Bild" plus its file name, while
    // an open button swaps the two so the file name is its description; a poll option gives its
    // text and vote count, a reaction its emoji and count.
    if (!name && t != QAccessible::Description)
        return {};
    switch (m_part.kind) {
    case RowHit::Kind::image:
        return name ? QStringLiteral("Bild ") + msg.attachments->at(i).name
                    : QStringLiteral("Im Großformat öffnen");
    case RowHit::Kind::openButton:
        return name ? QStringLiteral("Öffnen") : msg.attachments->at(i).name;
    case RowHit::Kind::pollOption: {
        const ZorvikPollOption& o = msg.poll->options.at(i);
        if (!name)
            return o.voted ? QStringLiteral("Umfrage, gewählt") : QStringLiteral("Umfrage");
        return o.text + QStringLiteral(", ") + MessageItemAccessible::votesText(o.votes);
    }
    case RowHit::Kind::reaction: {
        const ZorvikReaction& r = msg.reactions->at(i);
        if (!name)
            return r.me ? QStringLiteral("Reaktion, auch von dir") : QStringLiteral("Reaktion");
        return r.emoji + QLatin1Char(' ') + QString::number(r.count);
    }
    default:
        return {};
    }
}

QRect MessagePartAccessible::rect() const
{
    if (!isValid())
        return {};
    MessageListView* view = m_item->list();
    const qsizetype row = m_item->row();
    // Only a row in view is laid out for a reader; one out of view has no place on screen.
    if (!view->rowGeometry(row).intersects(view->viewport()->rect()))
        return {};
    // partRect works in viewport coordinates; a reader expects screen coordinates, so the top-left
    // is mapped to global.
    const QRectF box = view->partRect(row, m_part.kind, m_part.index);
    return box.isEmpty() ? QRect()
                         : QRect(view->viewport()->mapToGlobal(box.topLeft().toPoint()), box.size().toSize());
}

QAccessible::State MessagePartAccessible::state() const
{
    QAccessible::State s;
    if (!isValid()) {
        s.invalid = true;
        return s;
    }
    const MessageListView* view = m_item->list();
    const qsizetype row = m_item->row();
    s.focusable = true;
    // Focused needs the list to hold the Qt focus and the mark to sit on this exact part of this
    // row.
    s.focused = view->hasFocus() && view->focusedRow() == row && view->focusedPart() == m_part;
    const ZorvikMessage& msg = view->messageAt(row);
    if (m_part.kind == RowHit::Kind::pollOption) {
        // Poll options and reactions read as checkable, checked when the user voted or reacted.
        s.checkable = true;
        s.checked = msg.poll->options.at(m_part.index).voted;
    } else if (m_part.kind == RowHit::Kind::reaction) {
        s.checkable = true;
        s.checked = msg.reactions->at(m_part.index).me;
    }
    // A row outside the viewport marks its parts both invisible and offscreen.
    if (!view->rowGeometry(row).intersects(view->viewport()->rect())) {
        s.invisible = true;
        s.offscreen = true;
    }
    return s;
}

void* MessagePartAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // The action interface is the only one offered besides the base item.
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
}

QStringList MessagePartAccessible::actionNames() const
{
    return {pressAction()};
}

void MessagePartAccessible::doAction(const QString& actionName)
{
    // Validity is checked again, and activatePart checks the part against partsOf once more before
    // acting.
    if (actionName == pressAction() && isValid())
        m_item->list()->activatePart(m_item->row(), m_part);
}

QStringList MessagePartAccessible::keyBindingsForAction(const QString& actionName) const
{
    // Space is the one binding advertised, matching the key the list acts on for a marked part.
    return actionName == pressAction() ? QStringList{QStringLiteral("Space")} : QStringList{};
}
