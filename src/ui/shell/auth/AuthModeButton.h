#pragma once

#include "model/ZorvikTheme.h"

#include <QAbstractButton>
#include <functional>

// One mode tab of the sign-in card: a filled, rounded label that runs its action when clicked.
class AuthModeButton : public QAbstractButton
{
    Q_OBJECT
public:
    AuthModeButton(const QString& label, bool active, ZorvikTheme theme, std::function<void()> action,
                   QWidget* parent = nullptr);

    bool isActive() const { return m_active; }
    void setActive(bool active);
    void setTheme(ZorvikTheme theme);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_active;
    ZorvikTheme m_theme;
};
