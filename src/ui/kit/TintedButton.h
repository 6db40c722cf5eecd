#pragma once

#include "ui/kit/PlainButton.h"

#include <QColor>
#include <QMargins>

// A flat rounded button drawn from the theme: filled with a tint (white text), a faint bordered fill,
// the elevated colour, or nothing (a tab that fills when selected). An optional symbol goes before
// the title. A member of the PlainButton family: its hover feedback and focus ring.
class TintedButton : public PlainButton
{
    Q_OBJECT
public:
    enum class Style
    {
        prominent, // the tint (the accent unless set) with white text
        bordered,  // a faint fill of the text colour with a hairline, primary text
        elevated,  // the elevated colour with primary text
        plain,     // no fill, secondary text; a selected one fills with the elevated colour
    };

    explicit TintedButton(const QString& title, Style style = Style::bordered, QWidget* parent = nullptr);

    Style style() const { return m_style; }
    void setStyle(Style style);
    // The fill of a prominent button; an invalid colour means the theme's accent.
    void setTint(const QColor& tint);
    QColor tint() const { return m_tint; }
    // A plain button's selected state (a tab).
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    // A text colour of its own (a destructive action; a plain button's when not selected); invalid
    // means the style's own.
    void setTextColor(const QColor& color);
    // A symbol name of the icon table, drawn before the title; empty for none.
    void setSymbol(const QString& symbol);
    QString symbol() const { return m_symbol; }
    // A small chevron at the trailing edge, for a button that opens a menu.
    void setMenuIndicator(bool shown);
    bool hasMenuIndicator() const { return m_menuIndicator; }
    void setPadding(const QMargins& padding);
    void setCornerRadius(qreal radius);

    // What the button is drawn with now.
    QColor fillColor() const;
    QColor titleColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    qreal symbolSize() const;
    qreal indicatorRoom() const;

    Style m_style;
    QColor m_tint;
    QColor m_textColor;
    bool m_selected = false;
    bool m_menuIndicator = false;
    QString m_symbol;
    QMargins m_padding{12, 5, 12, 5};
    qreal m_radius = 6;
};
