#pragma once

#include <QDialog>

// The window a sheet is presented in: the window's background framed by a one-point line in the
// theme's border colour, so that every sheet stands apart from what lies behind it in the same way.
// It takes the keyboard when it opens.
class SheetWindow : public QDialog
{
    Q_OBJECT
public:
    explicit SheetWindow(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
};
