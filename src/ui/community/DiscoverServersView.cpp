/*
 * Shows the store's public server list as cards in an adaptive grid under a fixed header.
 * showServers runs once at construction and again on each discoverServersChanged. When the list
 * equals the one last shown it does nothing. Otherwise it reuses cards keyed by server id, updates
 * them in place, creates cards for new ids and places them in list order. cards() reads the grid
 * back.
 */
#include "ui/community/DiscoverServersView.h"

#include "ui/community/DiscoverServerCard.h"
#include "ui/kit/AdaptiveGridLayout.h"
#include "ui/kit/DividerLine.h"
#include "ui/kit/KeyedWidgets.h"
#include "ui/kit/ScrollColumn.h"
#include "ui/style/ZorvikFont.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

DiscoverServersView::DiscoverServersView(ZorvikStore& store, QWidget* parent)
    : QWidget(parent), m_store(store), m_scroll(new ScrollColumn(QMargins(16, 16, 16, 16), 0)),
      m_grid(new AdaptiveGridLayout(240, 0, 14))
{
    setObjectName(QStringLiteral("discover"));

    auto* header = new QWidget;
    header->setFixedHeight(48);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(18, 0, 18, 0);
    auto* title = new QLabel(QStringLiteral("Öffentliche Server"));
    title->setTextFormat(Qt::PlainText);
    title->setFont(ZorvikFont::system(15, QFont::Bold));
    headerRow->addWidget(title);
    headerRow->addStretch(1);

    m_scroll->column()->addLayout(m_grid);
    m_scroll->column()->addStretch(1);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(header);
    column->addWidget(new DividerLine);
    column->addWidget(m_scroll, 1);

    connect(&store, &ZorvikStore::discoverServersChanged, this, &DiscoverServersView::showServers);
    showServers();
}

void DiscoverServersView::showServers()
{
    const QList<ZorvikDiscoverServer>& servers = m_store.discoverServers();
    // m_built makes the first call always build, even when the store's list is empty and so equals
    // the empty m_shown.
    if (m_built && servers == m_shown)
        return;
    m_built = true;
    m_shown = servers;
    const QList<DiscoverServerCard*> cards = KeyedWidgets::reuse(
        m_cards, servers, [](const ZorvikDiscoverServer& s) { return s.id; },
        [this](const ZorvikDiscoverServer& s) {
            // New cards are parented to the scroll area's content, so they live inside the
            // scrolled column.
            return new DiscoverServerCard(m_store, s, m_scroll->content());
        },
        [](DiscoverServerCard* card, const ZorvikDiscoverServer& s) { card->setEntry(s); });
    KeyedWidgets::placeInOrder(m_grid, 0, cards);
}

QList<DiscoverServerCard*> DiscoverServersView::cards() const
{
    QList<DiscoverServerCard*> out;
    for (int i = 0; i < m_grid->count(); ++i) {
        // Hidden widgets in the grid are skipped, so only the cards on show are returned.
        if (auto* card = qobject_cast<DiscoverServerCard*>(m_grid->itemAt(i)->widget());
            card && !card->isHidden())
            out.append(card);
    }
    return out;
}
