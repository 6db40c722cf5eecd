#include "ui/navigation/RailSymbolButton.h"

#include "ui/kit/Shapes.h"
#include "ui/style/WidgetTheme.h"
#include "ui/style/ZorvikIcons.h"

#include <QPainter>

namespace {

constexpr qreal symbolPoints = 16;

} // namespace

RailSymbolButton::RailSymbolButton(Kind kind, const QString& help, QWidget* parent)
    : PlainButton(parent), m_kind(kind)
{
    setToolTip(help);
    setAccessibleName(help);
    setFixedSize(sizeHint());
}

void RailSymbolButton::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    update();
}

QSize RailSymbolButton::sizeHint() const
{
    const int side = m_kind == Kind::home ? 44 : 42;
    return {side, side};
}

QRectF RailSymbolButton::plateRect() const
{
    return QRectF(rect());
}

qreal RailSymbolButton::cornerRadius() const
{
    if (m_kind == Kind::home)
        return m_active ? 13 : 22;
    return plateRect().width() / 2;
}

QColor RailSymbolButton::plateColor() const
{
    const ZorvikTheme theme = widgetTheme(this);
    if (m_kind != Kind::createOrJoin && m_active)
        return theme.accent();
    return theme.bgElevated();
}

QColor RailSymbolButton::symbolColor() const
{
    const ZorvikTheme theme = widgetTheme(this);
    switch (m_kind) {
    case Kind::home:
        return m_active ? QColor(Qt::white) : theme.textPrimary();
    case Kind::createOrJoin:
        return theme.accent();
    case Kind::directory:
        return m_active ? QColor(Qt::white) : theme.textSecondary();
    }
    return theme.textPrimary();
}

void RailSymbolButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRectF plate = plateRect();
    const QPainterPath shape = Shapes::continuousRoundedRect(plate, cornerRadius());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(shape, plateColor());
    if (isHovered() || isDown())
        painter.fillPath(shape, hoverTint());
    const QString symbol = m_kind == Kind::home ? QStringLiteral("bubble.left.and.bubble.right.fill")
                           : m_kind == Kind::createOrJoin ? QStringLiteral("plus")
                                                          : QStringLiteral("safari");
    ZorvikIcons::paint(painter, plate, symbol, symbolColor(), symbolPoints);
    paintFocusRing(painter, Shapes::continuousRoundedRect(plate.adjusted(1, 1, -1, -1), cornerRadius()));
}
