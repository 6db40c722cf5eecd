#pragma once

#include <QAbstractButton>
#include <functional>

// One mode tab of the sign-in card: a filled, rounded label that runs its action when clicked.
// The active tab is the checked one, so its state reaches screen readers.
class AuthModeButton : public QAbstractButton
{
    Q_OBJECT
public:
    AuthModeButton(const QString& label, bool active, std::function<void()> action,
                   QWidget* parent = nullptr);

    bool isActive() const { return isChecked(); }
    void setActive(bool active) { setChecked(active); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    // The card decides which tab is active; a click only runs the action.
    void nextCheckState() override {}
};
