#pragma once

#include "core/ZorvikStore.h"

#include "ui/kit/ScrollColumn.h"
#include <QHash>

class ConversationRow;
class FriendsEntryRow;
class QVBoxLayout;
class SectionHeader;

// The home list: the friends entry, "NACHRICHTEN" and one row per conversation in the store's
// order. Rows are kept by conversation id; a conversation that moves to the top moves its row.
class DirectMessageListView : public ScrollColumn
{
    Q_OBJECT
public:
    explicit DirectMessageListView(ZorvikStore& store, QWidget* parent = nullptr);

    void syncDms();
    void syncSelection();

    FriendsEntryRow* friendsEntry() const { return m_friendsEntry; }
    ConversationRow* row(const QString& dmId) const { return m_rows.value(dmId); }
    const QList<ConversationRow*>& rows() const { return m_shown; }

private:
    void rebuildOrder(const QList<ZorvikDm>& dms);
    void selectDm(const QString& dmId);

    ZorvikStore& m_store;
    FriendsEntryRow* m_friendsEntry;
    SectionHeader* m_header;
    QHash<QString, ConversationRow*> m_rows;
    QList<ConversationRow*> m_shown;
};
