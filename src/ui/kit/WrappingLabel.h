#pragma once

#include <QLabel>

// A plain-text label that asks for the width of its text on one line and wraps at word boundaries
// only when it is given less. (QLabel's own hint for wrapping text asks for a narrow block instead.)
class WrappingLabel : public QLabel
{
    Q_OBJECT
public:
    explicit WrappingLabel(QWidget* parent = nullptr);

    QSize sizeHint() const override;
};
