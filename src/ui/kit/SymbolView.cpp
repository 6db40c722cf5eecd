/*
 * Paints one named icon in a single colour, inside a widget fixed at the point size rounded up
 * plus 2 px, with a transparent background and no keyboard focus. Its setters repaint only when
 * the value changes.
 */
#include "ui/kit/SymbolView.h"

#include "ui/style/ZorvikIcons.h"

#include <QPainter>
#include <QtMath>

SymbolView::SymbolView(const QString& symbol, const QColor& color, qreal points, QWidget* parent)
    : QWidget(parent), m_symbol(symbol), m_color(color), m_points(points)
{
    // 13.5 points give a 16×16 widget.
    setFixedSize(qCeil(points) + 2, qCeil(points) + 2);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
}

void SymbolView::setSymbol(const QString& symbol)
{
    if (symbol == m_symbol)
        return;
    m_symbol = symbol;
    update();
}

void SymbolView::setColor(const QColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void SymbolView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    ZorvikIcons::paint(p, QRectF(rect()), m_symbol, m_color, m_points);
}
