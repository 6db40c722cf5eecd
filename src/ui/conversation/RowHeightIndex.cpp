/*
 * Keeps row heights in a 1-based Fenwick tree, so prefix sums, single updates and the row at a y
 * offset each take logarithmic time. reset builds the tree in linear time, append grows it by one
 * node, set pushes a change up the tree, and rowAt walks down it. m_heights keeps the plain
 * heights beside the tree, so set can find the change.
 */
#include "ui/conversation/RowHeightIndex.h"

namespace {

qsizetype lowBit(qsizetype i)
{
    // The lowest set bit of i: 12 gives 4, 7 gives 1.
    return i & -i;
}

} // namespace

void RowHeightIndex::reset(const QList<int>& heights)
{
    m_heights = heights;
    m_tree.fill(0, heights.size() + 1);
    // Each node adds its finished sum to its parent i + lowBit(i), building the tree in one pass.
    for (qsizetype i = 1; i <= heights.size(); ++i) {
        m_tree[i] += heights.at(i - 1);
        const qsizetype parent = i + lowBit(i);
        if (parent <= heights.size())
            m_tree[parent] += m_tree[i];
    }
}

void RowHeightIndex::append(int height)
{
    m_heights.append(height);
    if (m_tree.isEmpty())
        m_tree.append(0);
    const qsizetype i = m_heights.size();
    // Node i covers the rows (i - lowBit(i), i]: the new row plus sums that are already known.
    m_tree.append(offsetOf(i - 1) - offsetOf(i - lowBit(i)) + height);
}

void RowHeightIndex::set(qsizetype index, int height)
{
    const qint64 delta = qint64(height) - m_heights.at(index);
    if (delta == 0)
        return;
    m_heights[index] = height;
    // Every node whose range holds the row gets the change.
    for (qsizetype i = index + 1; i < m_tree.size(); i += lowBit(i))
        m_tree[i] += delta;
}

qint64 RowHeightIndex::offsetOf(qsizetype index) const
{
    qint64 sum = 0;
    // Indices past the end are clamped, so offsetOf(size) is the total.
    for (qsizetype i = qMin(index, m_heights.size()); i > 0; i -= lowBit(i))
        sum += m_tree.at(i);
    return sum;
}

qsizetype RowHeightIndex::rowAt(qint64 y) const
{
    const qsizetype n = m_heights.size();
    if (n == 0)
        return -1;
    if (y < 0)
        return 0;
    // Walks down the tree to the longest prefix whose sum stays at or below y.
    qsizetype pos = 0;
    qsizetype step = 1;
    // step starts at the largest power of two not above n.
    while (step * 2 <= n)
        step *= 2;
    qint64 remaining = y;
    for (; step > 0; step /= 2) {
        const qsizetype next = pos + step;
        if (next <= n && m_tree.at(next) <= remaining) {
            pos = next;
            remaining -= m_tree.at(next);
        }
    }
    // pos counts the rows whose sums stay at or below y, which is the index of the row covering y.
    // With heights 10, 20, 30 and y = 10 it gives 1, the row that starts at 10. Past the end pos
    // is n, clamped to the last row.
    return qMin(pos, n - 1);
}
