#pragma once

#include "model/ZorvikMessage.h"

#include "ui/kit/ActionMenu.h"

class ZorvikStore;

// The actions on one message: reply, react, pin, copy, and for one's own messages edit and delete
// (drawn as the destructive entry). It deletes itself when it closes.
class MessageContextMenu : public ActionMenu
{
    Q_OBJECT
public:
    MessageContextMenu(ZorvikStore& store, ZorvikMessage msg, QWidget* parent = nullptr);

    // The message the menu acts on; the list closes the menu when that message goes.
    const QString& messageId() const { return m_messageId; }

    // The six quick reactions, in menu order.
    static QStringList reactionEmoji();

private:
    QString m_messageId;
};
