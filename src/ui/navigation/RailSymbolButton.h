#pragma once

#include "ui/navigation/PlainButton.h"

// One of the rail's fixed buttons: home, create or join, and the directory.
class RailSymbolButton : public PlainButton
{
    Q_OBJECT
public:
    enum class Kind
    {
        home,
        createOrJoin,
        directory
    };

    RailSymbolButton(Kind kind, const QString& help, QWidget* parent = nullptr);

    Kind kind() const { return m_kind; }
    bool isActive() const { return m_active; }
    void setActive(bool active);

    // What the button shows in its current state.
    QColor plateColor() const;
    QColor symbolColor() const;
    qreal cornerRadius() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRectF plateRect() const;

    Kind m_kind;
    bool m_active = false;
};
