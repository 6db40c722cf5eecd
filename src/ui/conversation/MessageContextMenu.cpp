#include "ui/conversation/MessageContextMenu.h"

#include "core/ZorvikStore.h"
#include "platform/Clipboard.h"

MessageContextMenu::MessageContextMenu(ZorvikStore& store, ZorvikMessage msg, QWidget* parent) : QMenu(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    // A popup is a window of its own and does not inherit the theme's palette by itself.
    if (parent)
        setPalette(parent->palette());
    // The store outlives every view; the menu keeps its own copy of the message.
    ZorvikStore* s = &store;
    const QString id = msg.id;

    addAction(QStringLiteral("Antworten"), this, [s, msg] { s->setReplyTarget(msg); });

    QMenu* react = addMenu(QStringLiteral("Reagieren"));
    react->setPalette(palette());
    for (const QString& emoji : reactionEmoji())
        react->addAction(emoji, this, [s, id, emoji] { s->toggleReaction(id, emoji); });

    addAction(msg.pinned.value_or(false) ? QStringLiteral("Lösen") : QStringLiteral("Anpinnen"), this,
              [s, id] { s->togglePin(id); });
    addAction(QStringLiteral("Text kopieren"), this,
              [content = msg.content] { copyTextToClipboard(content); });

    if (store.me() && store.me()->id == msg.author.id) {
        addAction(QStringLiteral("Bearbeiten"), this, [s, msg] {
            s->setEditingTarget(msg);
            s->setComposerText(msg.content);
        });
        addSeparator();
        addAction(QStringLiteral("Löschen"), this, [s, id] { s->deleteMessage(id); });
    }
}

QStringList MessageContextMenu::reactionEmoji()
{
    return {QStringLiteral("👍"), QStringLiteral("❤️"), QStringLiteral("🔥"),
            QStringLiteral("😂"), QStringLiteral("🎉"),      QStringLiteral("👀")};
}
