#pragma once

#include <QScrollBar>

// A slim vertical scroll bar in the theme's colours instead of the platform's bevelled one: no
// arrows, no track, a rounded handle. Its own style places the handle, so what is drawn is what the
// mouse drags.
class SlimScrollBar : public QScrollBar
{
    Q_OBJECT
public:
    explicit SlimScrollBar(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
