#pragma once

#include "model/ZorvikTheme.h"

#include "ui/kit/PlainButton.h"

// A theme's accent as a small dot; a ring marks the theme in use. Clicking it chooses that theme.
// It is checked while its theme is the one the widget is drawn in, so screen readers and keyboard
// users see which one is chosen.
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
    // The checked state follows the theme only; a click chooses, it does not toggle.
    void nextCheckState() override {}

private:
    ZorvikTheme m_swatchTheme;
};
