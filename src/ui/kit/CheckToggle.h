#pragma once

#include <QCheckBox>

// A check box drawn in the theme's colours: a rounded box that fills with the highlight colour and
// shows a tick when on. It stays a QCheckBox, so Space toggles it and its state is exposed.
class CheckToggle : public QCheckBox
{
    Q_OBJECT
public:
    explicit CheckToggle(const QString& text, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    bool m_keyboardFocus = false;
};
