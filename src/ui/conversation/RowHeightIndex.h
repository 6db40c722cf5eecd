#pragma once

#include <QList>

// The heights of a long list of rows with their running sums, so that the position of a row and the row at a
// position are found in logarithmic time, and one row's height changes without touching the others.
class RowHeightIndex
{
public:
    void reset(const QList<int>& heights);
    void append(int height);
    void set(qsizetype index, int height);

    qsizetype size() const { return m_heights.size(); }
    int height(qsizetype index) const { return m_heights.at(index); }
    const QList<int>& heights() const { return m_heights; }
    // Sum of the heights of the rows before index.
    qint64 offsetOf(qsizetype index) const;
    qint64 total() const { return offsetOf(m_heights.size()); }
    // The row that covers y (0 for y < 0, the last row for y past the end), or -1 when there are no rows.
    qsizetype rowAt(qint64 y) const;

private:
    QList<int> m_heights;
    QList<qint64> m_tree; // Fenwick tree over m_heights, 1-based
};
