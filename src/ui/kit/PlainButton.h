#pragma once

#include <QAbstractButton>

class QPainterPath;

// The base of every button the views paint themselves: pointer cursor, hover feedback and keyboard
// focus (Tab, then Space). It takes focus only from the keyboard, so a click never pulls focus out of
// a field the user is typing in. Subclasses draw their face with the hover tint and the focus ring
// below, so all buttons answer the mouse and the keyboard alike.
class PlainButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit PlainButton(QWidget* parent = nullptr);

    bool isHovered() const { return underMouse(); }
    // Whether the focus ring is drawn: the button has focus that came from the keyboard.
    bool showsFocusRing() const { return m_keyboardFocus && hasFocus(); }

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // Outlines the shape while showsFocusRing(), in the accent colour unless another is given (on an
    // accent fill the accent would vanish).
    void paintFocusRing(QPainter& painter, const QPainterPath& shape, const QColor& colour = {}) const;
    // A faint wash of the text colour laid over a shape while hovered, a little stronger while pressed.
    QColor hoverTint() const;

private:
    bool m_keyboardFocus = false;
};
