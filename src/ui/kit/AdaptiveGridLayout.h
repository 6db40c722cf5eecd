#pragma once

#include <QLayout>
#include <QList>

// A grid of as many columns as fit, each between a minimum and a maximum width, with fixed gaps.
// Items fill their column's width and sit centred in their row's height; when the columns do not
// use the whole width (maximum reached), the grid is centred.
class AdaptiveGridLayout : public QLayout
{
    Q_OBJECT
public:
    // maximumColumnWidth 0: no maximum.
    AdaptiveGridLayout(int minimumColumnWidth, int maximumColumnWidth, int spacing,
                       QWidget* parent = nullptr);
    ~AdaptiveGridLayout() override;

    void addItem(QLayoutItem* item) override;
    void insertWidget(int index, QWidget* widget);
    int count() const override { return int(m_items.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    void setGeometry(const QRect& rect) override;

    // With fewer items than columns, only as many columns as items, centred (a handful of tiles sits in
    // the middle instead of at the leading edge).
    void setCentresFewItems(bool centres);

    // Columns and their width for a given width of the layout.
    int columnCount(int width) const;
    int columnWidth(int width) const;

private:
    int arrange(const QRect& rect, bool apply) const;

    int m_minimumColumnWidth;
    int m_maximumColumnWidth;
    int m_gap;
    bool m_centresFewItems = false;
    QList<QLayoutItem*> m_items;
};
