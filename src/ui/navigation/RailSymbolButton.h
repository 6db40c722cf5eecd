#pragma once

#include "ui/kit/SymbolButton.h"

// One of the rail's fixed buttons: home, create or join, and the directory. It is a symbol button on
// a plate of its own, which marks the active one.
class RailSymbolButton : public SymbolButton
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
    QColor plateColor() const override;
    QColor symbolColor() const override;
    qreal cornerRadius() const override;

    QSize sizeHint() const override;

protected:
    QRectF plateRect() const override;

private:
    Kind m_kind;
    bool m_active = false;
};
