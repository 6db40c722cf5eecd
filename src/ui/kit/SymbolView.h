#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

// A decorative symbol of the icon font. It paints the glyph itself instead of holding it as label
// text, so screen readers do not announce a private-use character; what it means is said by the
// text next to it.
class SymbolView : public QWidget
{
    Q_OBJECT
public:
    SymbolView(const QString& symbol, qreal points, QWidget* parent = nullptr);

    void setSymbol(const QString& symbol);
    void setColor(const QColor& color);
    QString symbol() const { return m_symbol; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
    qreal m_points;
    QColor m_color; // invalid: the palette's text colour
};
