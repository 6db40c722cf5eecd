#pragma once

#include <QWidget>

class ActivitySpinner;
class ZorvikPrismLogo;
class ZorvikStore;

// What the window shows while the workspace is first being loaded: the logo and a spinner, no text.
class SplashView : public QWidget
{
    Q_OBJECT
public:
    explicit SplashView(ZorvikStore& store, QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;

private:
    ZorvikStore& m_store;
    ZorvikPrismLogo* m_logo;
    ActivitySpinner* m_spinner;
};
