#pragma once

#include <QWidget>

// A hairline in the theme's border colour, laid over whatever lies behind it.
class DividerLine : public QWidget
{
    Q_OBJECT
public:
    explicit DividerLine(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
