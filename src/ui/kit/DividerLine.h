#pragma once

#include <QWidget>

// The thin separator between a header and what follows, or between columns, in the theme's border colour.
class DividerLine : public QWidget
{
    Q_OBJECT
public:
    explicit DividerLine(Qt::Orientation orientation = Qt::Horizontal, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
