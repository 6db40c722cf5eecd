#include "ui/kit/SymbolView.h"

#include "ui/style/ZorvikIcons.h"

#include <QPainter>
#include <QtMath>

SymbolView::SymbolView(const QString& symbol, qreal points, QWidget* parent)
    : QWidget(parent), m_symbol(symbol), m_points(points)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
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
    m_color = color;
    update();
}

QSize SymbolView::sizeHint() const
{
    const int side = qCeil(m_points * 1.2);
    return {side, side};
}

void SymbolView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor color = m_color.isValid() ? m_color : palette().color(QPalette::WindowText);
    ZorvikIcons::paint(painter, QRectF(rect()), m_symbol, color, m_points);
}
