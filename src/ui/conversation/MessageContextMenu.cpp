/*
 * Fills the action menu for one message. Each action is a lambda that calls the store with the
 * message, or its id, as captured when the menu was built, so later changes to the message in the
 * store do not change what an open menu does. The pin label is also fixed from the state at that
 * moment. Edit and delete appear only when the signed-in user's id equals the author's id.
 */
#include "ui/conversation/MessageContextMenu.h"

#include "core/ZorvikStore.h"
#include "platform/Clipboard.h"
#include "ui/style/ZorvikIcons.h"

namespace {

// The quick reactions are read at a glance: larger than the menu's text, in the colour emoji font.
constexpr qreal reactionPoints = 20;

} // namespace

MessageContextMenu::MessageContextMenu(ZorvikStore& store, ZorvikMessage msg, QWidget* parent)
    : ActionMenu(parent), m_messageId(msg.id)
{
    setObjectName(QStringLiteral("messageMenu"));
    // A new menu is built for each opening and frees itself when it closes.
    setAttribute(Qt::WA_DeleteOnClose);
    // The store outlives every view; the menu keeps its own copy of the message.
    ZorvikStore* s = &store;
    const QString id = msg.id;

    addAction(QStringLiteral("Antworten"), this, [s, msg] { s->setReplyTarget(msg); });

    ActionMenu* react = addSubmenu(QStringLiteral("Reagieren"));
    react->setObjectName(QStringLiteral("reactionMenu"));
    react->setFont(ZorvikIcons::emojiFont(reactionPoints));
    for (const QString& emoji : reactionEmoji())
        react->addAction(emoji, this, [s, id, emoji] { s->toggleReaction(id, emoji); });

    // The label follows the pinned state at the time the menu opens; the action itself toggles
    // either way.
    addAction(msg.pinned.value_or(false) ? QStringLiteral("Lösen") : QStringLiteral("Anpinnen"), this,
              [s, id] { s->togglePin(id); });
    addAction(QStringLiteral("Text kopieren"), this,
              [content = msg.content] { copyTextToClipboard(content); });

    // With no signed-in user there is no edit and no delete.
    if (store.me() && store.me()->id == msg.author.id) {
        // Sets the edit target and puts the message text into the composer, where the edit banner
        // then appears.
        addAction(QStringLiteral("Bearbeiten"), this, [s, msg] {
            s->setEditingTarget(msg);
            s->setComposerText(msg.content);
        });
        addSeparator();
        // addDestructiveAction returns the QAction, so the handler is attached through its
        // triggered signal.
        connect(addDestructiveAction(QStringLiteral("Löschen")), &QAction::triggered, this,
                [s, id] { s->deleteMessage(id); });
    }
}

QStringList MessageContextMenu::reactionEmoji()
{
    return {QStringLiteral("👍"), QStringLiteral("❤️"), QStringLiteral("🔥"),
            QStringLiteral("😂"), QStringLiteral("🎉"),      QStringLiteral("👀")};
}
