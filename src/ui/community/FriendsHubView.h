#pragma once

#include "core/ZorvikStore.h"

#include <QHash>
#include <QWidget>

class FriendRow;
class QLineEdit;
class ScrollColumn;
class TintedButton;

// The friends list in three tabs, with a field to send a friend request by user name. The selected
// tab and the field's text are the view's own and start afresh each time the hub is built.
class FriendsHubView : public QWidget
{
    Q_OBJECT
public:
    explicit FriendsHubView(ZorvikStore& store, QWidget* parent = nullptr);

    QString tab() const { return m_tab; }
    void setTab(const QString& key);
    TintedButton* tabButton(const QString& key) const { return m_tabButtons.value(key); }
    QLineEdit* addField() const;
    TintedButton* sendButton() const { return m_send; }
    // The rows of the selected tab, top to bottom.
    QList<FriendRow*> rows() const;

    // Whether an entry belongs under a tab; unknown tab keys show the accepted friends.
    static bool listedUnder(const QString& tab, const ZorvikFriend& entry);

private:
    void showFriends();
    void sendRequest();

    ZorvikStore& m_store;
    QString m_tab = QStringLiteral("online");
    QHash<QString, TintedButton*> m_tabButtons;
    QWidget* m_field;
    TintedButton* m_send;
    ScrollColumn* m_list;
    QList<ZorvikFriend> m_shown;
    bool m_built = false;
    QHash<QString, FriendRow*> m_rows;
};
