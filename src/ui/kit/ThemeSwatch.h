#pragma once

#include "model/ZorvikTheme.h"

#include <QAbstractButton>

// A theme's accent as a small dot; a ring marks the theme in use. Clicking it chooses that theme.
class ThemeSwatch : public QAbstractButton
{
    Q_OBJECT
public:
    ThemeSwatch(ZorvikTheme swatchTheme, QWidget* parent = nullptr);

    ZorvikTheme swatchTheme() const { return m_swatchTheme; }
    bool isCurrent() const { return m_current == m_swatchTheme; }
    void setCurrentTheme(ZorvikTheme current);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ZorvikTheme m_swatchTheme;
    ZorvikTheme m_current;
};
