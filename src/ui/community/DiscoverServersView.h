#pragma once

#include "core/ZorvikStore.h"

#include <QHash>
#include <QWidget>

class AdaptiveGridLayout;
class DiscoverServerCard;
class ScrollColumn;

// The public server directory: a grid of cards, as many columns as fit, from the store's list.
class DiscoverServersView : public QWidget
{
    Q_OBJECT
public:
    explicit DiscoverServersView(ZorvikStore& store, QWidget* parent = nullptr);

    // The cards in list order.
    QList<DiscoverServerCard*> cards() const;
    AdaptiveGridLayout* grid() const { return m_grid; }

private:
    void showServers();

    ZorvikStore& m_store;
    ScrollColumn* m_scroll;
    AdaptiveGridLayout* m_grid;
    QList<ZorvikDiscoverServer> m_shown;
    bool m_built = false;
    QHash<QString, DiscoverServerCard*> m_cards;
};
