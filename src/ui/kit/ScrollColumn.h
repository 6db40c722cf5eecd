#pragma once

#include <QScrollArea>

class QVBoxLayout;

// A vertical scroll view over the column behind it: no frame, no background of its own, no
// horizontal scrolling. Content goes into column(), a vertical layout that fills the width.
class ScrollColumn : public QScrollArea
{
    Q_OBJECT
public:
    ScrollColumn(const QMargins& padding, int spacing, QWidget* parent = nullptr);

    QWidget* content() const { return m_content; }
    QVBoxLayout* column() const { return m_column; }

private:
    QWidget* m_content;
    QVBoxLayout* m_column;
};
