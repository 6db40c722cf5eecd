#pragma once

#include "ui/kit/PlainButton.h"

// "Freunde" at the top of the home list; highlighted while the friends hub is shown.
class FriendsEntryRow : public PlainButton
{
    Q_OBJECT
public:
    explicit FriendsEntryRow(QWidget* parent = nullptr);

    void setActive(bool active);
    bool isActive() const { return m_active; }
    QColor contentColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_active = false;
};
