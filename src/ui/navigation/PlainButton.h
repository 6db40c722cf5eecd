#pragma once

#include <QAbstractButton>

class QPainterPath;

// A button without platform chrome that paints its own label: pointer cursor, hover feedback and
// keyboard focus (Tab, then Space) like every clickable thing in the navigation columns. It takes
// focus only from the keyboard, so a click never pulls focus out of a field the user is typing in.
class PlainButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit PlainButton(QWidget* parent = nullptr);

    bool isHovered() const { return underMouse(); }

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // Outlines the shape in the accent colour while the button has focus that came from the keyboard.
    void paintFocusRing(QPainter& painter, const QPainterPath& shape) const;
    // The hover tint laid over a shape, the same in every theme.
    QColor hoverTint() const;

private:
    bool m_keyboardFocus = false;
};
