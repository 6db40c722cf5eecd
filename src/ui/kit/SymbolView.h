#pragma once

#include <QColor>
#include <QWidget>

// A decorative symbol of the icon table in one colour. It has no text, so screen readers pass over it.
class SymbolView : public QWidget
{
    Q_OBJECT
public:
    SymbolView(const QString& symbol, const QColor& color, qreal points, QWidget* parent = nullptr);

    QString symbol() const { return m_symbol; }
    QColor color() const { return m_color; }
    void setSymbol(const QString& symbol);
    void setColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
    QColor m_color;
    qreal m_points;
};
