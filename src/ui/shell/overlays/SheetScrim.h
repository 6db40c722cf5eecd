#pragma once

#include <QWidget>

// Dims the window behind an open sheet. It covers its parent, follows its size and takes no input
// of its own (the sheet is modal).
class SheetScrim : public QWidget
{
    Q_OBJECT
public:
    explicit SheetScrim(QWidget* parent);

    static QColor color();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};
