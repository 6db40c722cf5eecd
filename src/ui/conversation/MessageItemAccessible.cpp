/*
 * Accessibility node for one row of the message list, placed under MessageListAccessible. It
 * identifies its message by a row key and keeps the last row index only as a hint, finding the row
 * again through indexOfKey on each query, so it turns invalid once the key leaves the list. The
 * name and description are spoken text built from the message. Children are MessagePartAccessible
 * objects, created on first use for the row's parts, registered with QAccessible and unregistered
 * when this item is destroyed. Two actions let assistive tools focus the row or open its menu.
 */
#include "ui/conversation/MessageItemAccessible.h"

#include "ui/conversation/MessageListAccessible.h"
#include "ui/conversation/MessageListView.h"
#include "ui/conversation/MessagePartAccessible.h"
#include "ui/conversation/MessageRowNativeView.h"

#include <QWindow>

MessageItemAccessible::MessageItemAccessible(MessageListAccessible* list, quint64 rowKey, qsizetype row)
    : m_list(list), m_rowKey(rowKey), m_row(row)
{}

MessageItemAccessible::~MessageItemAccessible()
{
    // Unregisters every part interface that child() created for this item.
    for (const QAccessible::Id id : std::as_const(m_parts))
        QAccessible::deleteAccessibleInterface(id);
}

QString MessageItemAccessible::votesText(qint64 votes)
{
    // Example: 1 gives "1 Stimme", while 0 and 3 give "0 Stimmen" and "3 Stimmen".
    return votes == 1 ? QStringLiteral("1 Stimme") : QStringLiteral("%1 Stimmen").arg(votes);
}

QString MessageItemAccessible::nameOf(const ZorvikMessage& msg)
{
    // Author and time first; the content is added only when it is not empty, so an image-only
    // message has no trailing comma.
    QString name =
        msg.author.spokenName() + QStringLiteral(", ") + MessageRowNativeView::timeText(msg.created_at);
    if (!msg.content.isEmpty())
        name += QStringLiteral(", ") + msg.content;
    return name;
}

// Each present feature adds one sentence, joined with ". ". Example: an edited, pinned message
// gives "bearbeitet. angepinnt". A poll without options reads just "Umfrage: " followed by the
// question.
QString MessageItemAccessible::descriptionOf(const ZorvikMessage& msg)
{
    QStringList parts;
    if (MessageRowNativeView::showsRoleBadge(msg.author))
        parts.append(msg.author.platform_role->toUpper());
    if (msg.edited_at)
        parts.append(QStringLiteral("bearbeitet"));
    if (msg.pinned.value_or(false))
        parts.append(QStringLiteral("angepinnt"));
    if (msg.reply_to) {
        parts.append(QStringLiteral("Antwort an %1: %2")
                         .arg(msg.reply_to->author_name.value_or(QString()),
                              msg.reply_to->content.value_or(QString())));
    }
    if (msg.attachments && !msg.attachments->isEmpty()) {
        QStringList names;
        for (const ZorvikAttachment& a : *msg.attachments)
            names.append(
                (MessageRowNativeView::isImage(a) ? QStringLiteral("Bild ") : QStringLiteral("Datei ")) +
                a.name);
        parts.append(QStringLiteral("Anhänge: ") + names.join(QStringLiteral(", ")));
    }
    if (msg.poll) {
        QStringList options;
        for (const ZorvikPollOption& o : msg.poll->options)
            options.append(o.text + QLatin1Char(' ') + votesText(o.votes) +
                           (o.voted ? QStringLiteral(", gewählt") : QString()));
        parts.append(
            QStringLiteral("Umfrage: ") + msg.poll->question +
            (options.isEmpty() ? QString() : QStringLiteral(": ") + options.join(QStringLiteral("; "))));
    }
    if (msg.reactions && !msg.reactions->isEmpty()) {
        QStringList reactions;
        for (const ZorvikReaction& r : *msg.reactions)
            reactions.append(r.emoji + QLatin1Char(' ') + QString::number(r.count));
        parts.append(QStringLiteral("Reaktionen: ") + reactions.join(QStringLiteral(", ")));
    }
    return parts.join(QStringLiteral(". "));
}

MessageListView* MessageItemAccessible::list() const
{
    // Returns null once the list's own interface is no longer valid, which every query below
    // treats as "row gone".
    return m_list->isValid() ? m_list->list() : nullptr;
}

qsizetype MessageItemAccessible::row() const
{
    const MessageListView* view = list();
    if (!view)
        return -1;
    // Uses the cached row as the search hint and stores the result. Any query on a stale item
    // therefore sees -1.
    m_row = view->indexOfKey(m_rowKey, m_row);
    return m_row;
}

bool MessageItemAccessible::isValid() const
{
    return row() >= 0;
}

QWindow* MessageItemAccessible::window() const
{
    return m_list->window();
}

QList<std::pair<QAccessibleInterface*, QAccessible::Relation>>
MessageItemAccessible::relations(QAccessible::Relation) const
{
    // Rows report no relations.
    return {};
}

QAccessibleInterface* MessageItemAccessible::focusChild() const
{
    const MessageListView* view = list();
    const qsizetype r = row();
    // A child has focus only when this row is the list's focused row and a part inside it is
    // focused; that part's position in the row's parts is the child index.
    if (!view || r < 0 || view->focusedRow() != r || !view->focusedPart())
        return nullptr;
    const qsizetype at = view->partsOf(r).indexOf(*view->focusedPart());
    return at >= 0 ? child(int(at)) : nullptr;
}

QAccessibleInterface* MessageItemAccessible::childAt(int x, int y) const
{
    // Returns the first child whose rectangle contains the point, or null.
    for (int i = 0; i < childCount(); ++i) {
        QAccessibleInterface* part = child(i);
        if (part && part->rect().contains(x, y))
            return part;
    }
    return nullptr;
}

QAccessibleInterface* MessageItemAccessible::parent() const
{
    return m_list;
}

int MessageItemAccessible::childCount() const
{
    const MessageListView* view = list();
    const qsizetype r = row();
    return view && r >= 0 ? int(view->partsOf(r).size()) : 0;
}

QAccessibleInterface* MessageItemAccessible::child(int index) const
{
    const MessageListView* view = list();
    const qsizetype r = row();
    if (!view || r < 0)
        return nullptr;
    // Index checks come before any part interfaces are created.
    const QList<RowHit> parts = view->partsOf(r);
    if (index < 0 || index >= parts.size())
        return nullptr;
    // A message changes by being replaced, which forgets this item; the parts made for it stay valid.
    if (m_parts.size() != parts.size()) {
        // Example: a row that had two parts and now has three gets both old interfaces deleted and
        // three new ones registered. An equal count keeps the existing objects, so repeated calls
        // do not create new ones.
        for (const QAccessible::Id id : std::as_const(m_parts))
            QAccessible::deleteAccessibleInterface(id);
        m_parts.clear();
        for (const RowHit& part : parts)
            m_parts.append(QAccessible::registerAccessibleInterface(
                new MessagePartAccessible(const_cast<MessageItemAccessible*>(this), part)));
    }
    return QAccessible::accessibleInterface(m_parts.at(index));
}

int MessageItemAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    // Parts are matched by their value in partsOf, not by object, so any interface describing the
    // same part gets the same index.
    const auto* part = dynamic_cast<const MessagePartAccessible*>(child);
    const MessageListView* view = list();
    if (!part || !view)
        return -1;
    return int(view->partsOf(row()).indexOf(part->part()));
}

QString MessageItemAccessible::text(QAccessible::Text t) const
{
    const MessageListView* view = list();
    const qsizetype r = row();
    if (!view || r < 0)
        return {};
    switch (t) {
    case QAccessible::Name:
        return nameOf(view->messageAt(r));
    case QAccessible::Description:
        return descriptionOf(view->messageAt(r));
    default:
        return {};
    }
}

QRect MessageItemAccessible::rect() const
{
    const MessageListView* view = list();
    const qsizetype r = row();
    if (!view || r < 0)
        return {};
    const QRect box = view->rowGeometry(r);
    // Row geometry is relative to the viewport and is mapped to screen coordinates, as assistive
    // tools expect.
    return QRect(view->viewport()->mapToGlobal(box.topLeft()), box.size());
}

QAccessible::State MessageItemAccessible::state() const
{
    QAccessible::State s;
    const MessageListView* view = list();
    const qsizetype r = row();
    // A row that has left the list is reported only as invalid.
    if (!view || r < 0) {
        s.invalid = true;
        return s;
    }
    s.focusable = true;
    s.selectable = true;
    const bool current = view->focusedRow() == r;
    s.selected = current;
    // The row itself has focus only when the list has keyboard focus and no part inside the row is
    // focused; selected and active follow the focused row alone.
    s.focused = current && view->hasFocus() && !view->focusedPart();
    s.active = current;
    // Rows scrolled out of the viewport are marked invisible and offscreen.
    if (!view->rowGeometry(r).intersects(view->viewport()->rect())) {
        s.invisible = true;
        s.offscreen = true;
    }
    return s;
}

void* MessageItemAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // Only the action interface is offered.
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
}

QStringList MessageItemAccessible::actionNames() const
{
    return {setFocusAction(), showMenuAction()};
}

void MessageItemAccessible::doAction(const QString& actionName)
{
    MessageListView* view = list();
    const qsizetype r = row();
    if (!view || r < 0)
        return;
    if (actionName == setFocusAction()) {
        // Gives the list keyboard focus before moving its focused row to this one.
        view->setFocus(Qt::OtherFocusReason);
        view->setFocusedRow(r);
    } else if (actionName == showMenuAction()) {
        view->openMenuFor(r);
    }
}

QStringList MessageItemAccessible::keyBindingsForAction(const QString& actionName) const
{
    // Shift+F10 is the key reported for opening the menu; the focus action has no key.
    if (actionName == showMenuAction())
        return {QStringLiteral("Shift+F10")};
    return {};
}
