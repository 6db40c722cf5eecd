#pragma once

#include <QAbstractButton>
#include <QColor>

// A push button in one of two looks: bordered (the window's button colour with an outline) or
// prominent (filled with a tint). Its text picks white or the theme's text colour, whichever reads
// better on the fill.
class TintedButton : public QAbstractButton
{
    Q_OBJECT
public:
    enum class Look
    {
        bordered,
        prominent
    };

    TintedButton(const QString& text, Look look, QWidget* parent = nullptr);

    Look look() const { return m_look; }
    void setLook(Look look);
    QColor tint() const { return m_tint; }
    void setTint(const QColor& tint); // the fill of a prominent button
    // A text colour of its own (a destructive action); invalid: the automatic one.
    void setTextColor(const QColor& color);
    // The fill as it shows over the window, before hover or press.
    QColor fillColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    Look m_look;
    QColor m_tint;
    QColor m_textColor;
    bool m_hovered = false;
};
