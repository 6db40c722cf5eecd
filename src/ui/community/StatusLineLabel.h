#pragma once

#include <QLabel>

// A plain-text label that wraps between words and, where one word (a long path) is wider than the
// label, inside it, so that the whole text stays readable.
class StatusLineLabel : public QLabel
{
    Q_OBJECT
public:
    explicit StatusLineLabel(QWidget* parent = nullptr);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Lays the text out for `width` and draws it when a painter is given; returns its height.
    int layOut(int width, QPainter* painter = nullptr) const;
};
