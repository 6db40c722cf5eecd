/*
 * Places items in rows of equal-width columns whose count follows the available width, wrapping
 * into as many rows as the items need. arrange both measures and places: heightForWidth, and
 * through it sizeHint, call it with apply false to get a height, and setGeometry calls it with
 * apply true to position each visible item. The layout owns its items and deletes them when it is
 * destroyed.
 */
#include "ui/kit/AdaptiveGridLayout.h"

#include <QWidget>
#include <QWidgetItem>

AdaptiveGridLayout::AdaptiveGridLayout(int minimumColumnWidth, int maximumColumnWidth, int spacing,
                                       QWidget* parent)
    : QLayout(parent), m_minimumColumnWidth(minimumColumnWidth), m_maximumColumnWidth(maximumColumnWidth),
      m_gap(spacing)
{
    setContentsMargins(0, 0, 0, 0);
}

AdaptiveGridLayout::~AdaptiveGridLayout()
{
    qDeleteAll(m_items);
}

void AdaptiveGridLayout::addItem(QLayoutItem* item)
{
    m_items.append(item);
}

void AdaptiveGridLayout::insertWidget(int index, QWidget* widget)
{
    addChildWidget(widget);
    // A negative index inserts at the front and one past the end appends; invalidate makes the
    // parent lay out again.
    m_items.insert(qBound(0, index, int(m_items.size())), new QWidgetItem(widget));
    invalidate();
}

QLayoutItem* AdaptiveGridLayout::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

QLayoutItem* AdaptiveGridLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    return m_items.takeAt(index);
}

int AdaptiveGridLayout::columnCount(int width) const
{
    // Counts how many minimum-width columns and the gaps between them fit, never fewer than one;
    // width 500, minimum 150 and gap 10 give 510 / 160 = 3.
    return qMax(1, (width + m_gap) / (m_minimumColumnWidth + m_gap));
}

int AdaptiveGridLayout::columnWidth(int width) const
{
    const int columns = columnCount(width);
    // Shares out the width left after the gaps: in the same example, (500 - 20) / 3 = 160 per
    // column.
    int column = qMax(0, (width - (columns - 1) * m_gap) / columns);
    if (m_maximumColumnWidth > 0)
        column = qMin(column, m_maximumColumnWidth);
    // The minimum wins over a lower maximum, and only a width narrower than the minimum makes a
    // column narrower.
    return qMax(column, qMin(m_minimumColumnWidth, width));
}

void AdaptiveGridLayout::setCentresFewItems(bool centres)
{
    m_centresFewItems = centres;
    invalidate();
}

int AdaptiveGridLayout::arrange(const QRect& rect, bool apply) const
{
    const QMargins margins = contentsMargins();
    const QRect area = rect.marginsRemoved(margins);
    QList<QLayoutItem*> visible;
    for (QLayoutItem* item : m_items) {
        // Empty items, such as hidden widgets, are skipped so they leave no hole in the grid.
        if (!item->isEmpty())
            visible.append(item);
    }
    int columns = columnCount(area.width());
    const int column = columnWidth(area.width());
    // Only the count shrinks, not the column width, so two items at width 500 keep 160 px columns:
    // used is 330 and the row starts 85 px in.
    if (m_centresFewItems && !visible.isEmpty())
        columns = qMin(columns, int(visible.size()));
    const int used = columns * column + (columns - 1) * m_gap;
    const int left = area.left() + qMax(0, (area.width() - used) / 2);
    int y = area.top();
    for (qsizetype start = 0; start < visible.size(); start += columns) {
        const qsizetype end = qMin(start + columns, visible.size());
        QList<int> heights;
        int rowHeight = 0;
        // A row is as tall as its tallest item, each measured at the column width when it supports
        // height for width.
        for (qsizetype i = start; i < end; ++i) {
            QLayoutItem* item = visible.at(i);
            const int h =
                item->hasHeightForWidth() ? item->heightForWidth(column) : item->sizeHint().height();
            heights.append(h);
            rowHeight = qMax(rowHeight, h);
        }
        if (apply) {
            for (qsizetype i = start; i < end; ++i) {
                const int h = heights.at(i - start);
                const int x = left + int(i - start) * (column + m_gap);
                visible.at(i)->setGeometry(QRect(x, y + (rowHeight - h) / 2, column, h));
            }
        }
        // The gap goes only between rows, so the last row adds none.
        y += rowHeight + (end < visible.size() ? m_gap : 0);
    }
    return y - area.top() + margins.top() + margins.bottom();
}

int AdaptiveGridLayout::heightForWidth(int width) const
{
    // A zero-height rect at the given width measures without moving anything.
    return arrange(QRect(0, 0, width, 0), false);
}

QSize AdaptiveGridLayout::sizeHint() const
{
    const QMargins margins = contentsMargins();
    const int width = m_minimumColumnWidth + margins.left() + margins.right();
    return {width, heightForWidth(width)};
}

QSize AdaptiveGridLayout::minimumSize() const
{
    const QMargins margins = contentsMargins();
    return {m_minimumColumnWidth + margins.left() + margins.right(), 0};
}

void AdaptiveGridLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}
