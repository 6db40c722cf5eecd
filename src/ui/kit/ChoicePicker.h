#pragma once

#include <QComboBox>

// A drop-down choice drawn like the text fields, on a rounded plate with a chevron, whose list opens
// in the window's colours. A plain combo box draws its list as a menu in the application's menu
// colours, which ignore the theme.
class ChoicePicker : public QComboBox
{
    Q_OBJECT
public:
    explicit ChoicePicker(QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void applyPalette();
    bool m_keyboardFocus = false;
};
