#pragma once

#include "model/ZorvikTheme.h"

#include "ui/kit/PlainButton.h"

// A theme's accent as a small dot; a ring marks the theme in use. It is checked while its theme is the
// one the widget is drawn in, so screen readers and keyboard users see which one is chosen; checking it
// (a click, Space, a screen reader's toggle) is choosing it: the owner puts the swatches in one
// exclusive button group, so the checked one cannot be unchecked, and acts on toggled().
class ThemeSwatch : public PlainButton
{
    Q_OBJECT
public:
    explicit ThemeSwatch(ZorvikTheme swatchTheme, QWidget* parent = nullptr);

    ZorvikTheme swatchTheme() const { return m_swatchTheme; }
    bool isCurrent() const { return isChecked(); }

    QSize sizeHint() const override;

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    ZorvikTheme m_swatchTheme;
};
