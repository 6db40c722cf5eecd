#pragma once

#include <QAbstractButton>
#include <QColor>

// A borderless button that is just a symbol: a pointer cursor, a soft plate under the mouse and a focus
// ring, with its tooltip as the accessible name. Optionally the symbol sits on a filled circle.
class SymbolButton : public QAbstractButton
{
    Q_OBJECT
public:
    SymbolButton(const QString& symbol, qreal points, const QString& tooltip, QWidget* parent = nullptr);

    void setSymbol(const QString& symbol);
    QString symbol() const { return m_symbol; }
    void setSymbolColor(const QColor& color);
    QColor symbolColor() const { return m_color; }
    // Draws the symbol on a filled circle of that colour (none: no circle).
    void setCircleColor(const QColor& color);
    // A plain text instead of a symbol (the "✕" of a banner).
    void setGlyphText(const QString& text, qreal points);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QString m_symbol;
    QString m_text;
    qreal m_points;
    QColor m_color;
    QColor m_circle;
    bool m_hovered = false;
    bool m_keyboardFocus = false;
};
