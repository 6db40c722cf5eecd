#pragma once

#include "model/ZorvikTheme.h"

#include <QWidget>

// The sign-in screen's card: its content on an outlined plate in the elevated colour.
class AuthCard : public QWidget
{
    Q_OBJECT
public:
    explicit AuthCard(ZorvikTheme theme, QWidget* parent = nullptr);

    void setTheme(ZorvikTheme theme);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ZorvikTheme m_theme;
};
