#pragma once

#include <QDialog>
#include <QPointer>

// The window a sheet is presented in: the window's background framed by a one-point line in the
// theme's border colour, so that every sheet stands apart from what lies behind it in the same way.
// It takes the keyboard when it opens and gives it back when it closes: to the window behind it, on
// the widget that had it before.
class SheetWindow : public QDialog
{
    Q_OBJECT
public:
    explicit SheetWindow(QWidget* parent);

    void setVisible(bool visible) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void handBackKeyboard();

    QPointer<QWidget> m_focusBefore;
};
