#pragma once

#include "ui/kit/PlainButton.h"

#include <QColor>

// A button that is just a symbol: a soft plate under the mouse and a focus ring, with its tooltip as
// the accessible name, since the symbol is all a screen reader would otherwise find. Optionally the
// symbol sits on a filled circle. Subclasses may give it a plate of their own.
class SymbolButton : public PlainButton
{
    Q_OBJECT
public:
    // The colour the symbol is drawn in: a theme role, or a fixed colour.
    enum class Tone
    {
        primary,
        secondary,
        fixed
    };

    SymbolButton(const QString& symbol, qreal points, const QString& tooltip, QWidget* parent = nullptr);

    // The square of a symbol button in a sidebar row.
    static constexpr int rowSide = 26;

    void setSymbol(const QString& symbol);
    void setSymbol(const QString& symbol, Tone tone, const QColor& fixedColor = {});
    QString symbol() const { return m_symbol; }
    // A fixed symbol colour; an invalid one means the primary text colour.
    void setSymbolColor(const QColor& color);
    // What the symbol is drawn in now.
    virtual QColor symbolColor() const;
    // Draws the symbol on a filled circle of that colour (none: no circle).
    void setCircleColor(const QColor& color);
    // A plain text instead of a symbol (the "✕" of a banner).
    void setGlyphText(const QString& text, qreal points);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    // The plate's fill (none: only the hover plate), its rectangle and its corner radius.
    virtual QColor plateColor() const { return m_circle; }
    virtual QRectF plateRect() const;
    virtual qreal cornerRadius() const;

private:
    QString m_symbol;
    QString m_text;
    qreal m_points;
    Tone m_tone = Tone::primary;
    QColor m_color;
    QColor m_circle;
};
