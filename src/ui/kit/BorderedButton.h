#pragma once

#include <QAbstractButton>
#include <QColor>

// A rounded push button. The bordered style is a light outlined plate in the window's colours; the
// prominent style is filled with a tint and labelled in white, for the action that confirms.
class BorderedButton : public QAbstractButton
{
    Q_OBJECT
public:
    enum class Look
    {
        bordered,
        prominent
    };

    BorderedButton(const QString& text, Look look, QWidget* parent = nullptr);

    Look look() const { return m_look; }
    // The fill of a prominent button; an invalid colour means the palette's highlight colour.
    void setTint(const QColor& tint);
    QColor tint() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Look m_look;
    QColor m_tint;
};
