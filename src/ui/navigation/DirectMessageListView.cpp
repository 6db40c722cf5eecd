/*
 * Lists the store's conversations below a fixed friends entry and header. syncDms compares the
 * order of ids with the rows shown. A new order rebuilds and re-places the rows by id and resyncs
 * the selection, while the same order only hands each row its newer record. Clicks go back to the
 * store by id.
 */
#include "ui/navigation/DirectMessageListView.h"

#include "ui/kit/KeyedWidgets.h"
#include "ui/navigation/ConversationRow.h"
#include "ui/navigation/FriendsEntryRow.h"
#include "ui/navigation/SectionHeader.h"

#include <QVBoxLayout>

namespace {

constexpr int padding = 8;
constexpr int spacing = 4;
// placeInOrder starts after these two entries, so rows land between the header and the closing
// stretch.
constexpr int fixedEntries = 2; // the friends entry and the header come before the rows

} // namespace

DirectMessageListView::DirectMessageListView(ZorvikStore& store, QWidget* parent)
    : ScrollColumn(QMargins(padding, padding, padding, padding), spacing, parent), m_store(store),
      m_friendsEntry(new FriendsEntryRow(content())),
      m_header(new SectionHeader(QStringLiteral("NACHRICHTEN"), content()))
{
    setObjectName(QStringLiteral("homeList"));
    column()->addWidget(m_friendsEntry);
    column()->addWidget(m_header);
    column()->addStretch(1);

    connect(m_friendsEntry, &QAbstractButton::clicked, this, [this] { m_store.selectHomeFriends(); });
    // Run once here so the rows and the highlight exist before the first store update.
    syncDms();
    syncSelection();
}

void DirectMessageListView::syncDms()
{
    const QList<ZorvikDm>& dms = m_store.dms();
    bool sameOrder = dms.size() == m_shown.size();
    // The loop stops at the first id that differs.
    for (qsizetype i = 0; sameOrder && i < dms.size(); ++i)
        sameOrder = dms[i].id == m_shown[i]->dm().id;
    if (!sameOrder) {
        rebuildOrder(dms);
        syncSelection();
        return;
    }
    for (qsizetype i = 0; i < dms.size(); ++i)
        m_shown[i]->setDm(dms[i]);
}

void DirectMessageListView::rebuildOrder(const QList<ZorvikDm>& dms)
{
    // A conversation listed twice is shown once, where it first appears.
    m_shown = KeyedWidgets::reuse(
        m_rows, dms, [](const ZorvikDm& dm) { return dm.id; },
        [this](const ZorvikDm& dm) {
            auto* row = new ConversationRow(dm, content());
            const QString id = dm.id;
            // Captures the id rather than the record, so a click selects whatever record the store
            // holds at that moment.
            connect(row, &QAbstractButton::clicked, this, [this, id] { selectDm(id); });
            return row;
        },
        [](ConversationRow* row, const ZorvikDm& dm) { row->setDm(dm); });
    KeyedWidgets::placeInOrder(column(), fixedEntries, m_shown);
}

void DirectMessageListView::syncSelection()
{
    const MainArea area = m_store.mainArea();
    m_friendsEntry->setActive(area == MainArea::friends);
    const std::optional<QString>& open = m_store.activeChannelId();
    const bool chat = area == MainArea::chat;
    // A row is highlighted only in the chat area and only for the open id, while the friends entry
    // is highlighted only in the friends area.
    for (ConversationRow* row : std::as_const(m_shown))
        row->setActive(chat && open && *open == row->dm().id);
}

void DirectMessageListView::selectDm(const QString& dmId)
{
    // A click for an id that is no longer in the store does nothing.
    for (const ZorvikDm& dm : m_store.dms()) {
        if (dm.id == dmId) {
            m_store.selectDm(dm);
            return;
        }
    }
}
