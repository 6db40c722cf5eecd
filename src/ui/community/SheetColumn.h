#pragma once

#include <QWidget>

class QLabel;
class QVBoxLayout;

// What the create and join sheets share: a column of fixed width padded 20, its bold title on the
// first line, and a dismiss that closes the window the sheet is presented in.
class SheetColumn : public QWidget
{
    Q_OBJECT
public:
    QLabel* titleLabel() const { return m_title; }

protected:
    SheetColumn(const QString& title, int width, int spacing, QWidget* parent);

    QVBoxLayout* column() const { return m_column; }
    // Closes the sheet; its presenter clears the store flag that opened it.
    void dismiss();
    // Re-styles what does not follow the palette by itself; called again on every palette change.
    virtual void applyTheme() {}

    void changeEvent(QEvent* event) override;

private:
    QVBoxLayout* m_column;
    QLabel* m_title;
};
