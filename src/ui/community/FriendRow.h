#pragma once

#include "model/ZorvikFriend.h"

#include <QWidget>

class ElidedLabel;
class QHBoxLayout;
class QLabel;
class TintedButton;
class UserAvatarView;
class ZorvikStore;

// One entry of the friends hub: avatar with presence, name and "@" user name, and what can be done
// with the entry: accept or decline a request, write a message, or nothing while it is pending.
class FriendRow : public QWidget
{
    Q_OBJECT
public:
    FriendRow(ZorvikStore& store, const ZorvikFriend& entry, QWidget* parent = nullptr);

    const ZorvikFriend& entry() const { return m_entry; }
    // The same entry's newer record; buttons are rebuilt only when the relationship changes.
    void setEntry(const ZorvikFriend& entry);

    ElidedLabel* nameLabel() const { return m_name; }
    ElidedLabel* usernameLabel() const { return m_username; }
    // The buttons and texts at the trailing end, in order.
    QList<QWidget*> actions() const { return m_actions; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showEntry();
    void buildActions();

    ZorvikStore& m_store;
    ZorvikFriend m_entry;
    UserAvatarView* m_avatar;
    ElidedLabel* m_name;
    ElidedLabel* m_username;
    QHBoxLayout* m_row;
    QList<QWidget*> m_actions;
};
