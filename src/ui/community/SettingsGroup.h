#pragma once

#include <QWidget>

class QBoxLayout;
class QLabel;

// A titled group of the settings sheet: its title above a rounded, outlined plate that holds the
// group's content.
class SettingsGroup : public QWidget
{
    Q_OBJECT
public:
    enum class Direction
    {
        column,
        row
    };

    SettingsGroup(const QString& title, Direction direction, QWidget* parent = nullptr);

    QBoxLayout* contentLayout() const { return m_content; }
    QLabel* titleLabel() const { return m_title; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyTheme();

    QLabel* m_title;
    QWidget* m_body;
    QBoxLayout* m_content;
};
