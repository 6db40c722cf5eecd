#pragma once

#include <QAbstractButton>

class ActivitySpinner;

// The sign-in card's wide accent button; while busy a small spinner turns before its text.
class AuthSubmitButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit AuthSubmitButton(QWidget* parent = nullptr);

    bool isBusy() const { return m_busy; }
    void setBusy(bool busy);
    void setTitle(const QString& title);
    ActivitySpinner* spinner() const { return m_spinner; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QRect textRect() const;
    void placeSpinner();

    bool m_busy = false;
    ActivitySpinner* m_spinner;
};
