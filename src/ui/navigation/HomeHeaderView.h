#pragma once

#include <QWidget>

// "Direktnachrichten" with the realtime connection's dot: green while connected, orange otherwise.
class HomeHeaderView : public QWidget
{
    Q_OBJECT
public:
    explicit HomeHeaderView(QWidget* parent = nullptr);

    void setOnline(bool online);
    bool isOnline() const { return m_online; }
    QColor dotColor() const;
    QRectF dotRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_online = false;
};
