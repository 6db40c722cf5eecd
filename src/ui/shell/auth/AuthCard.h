#pragma once

#include <QWidget>

// The sign-in screen's card: its content on an outlined plate in the elevated colour.
class AuthCard : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent* event) override;
};
