#pragma once

#include <QWidget>

class QTimer;

// A small indeterminate progress spinner; it turns only while it is visible.
class ActivitySpinner : public QWidget
{
    Q_OBJECT
public:
    explicit ActivitySpinner(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    bool isSpinning() const;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QTimer* m_timer;
    int m_step = 0;
};
