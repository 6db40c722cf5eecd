/*
 * Sets up the rail's fixed symbol buttons by kind. symbolOf chooses the symbol name passed to the
 * SymbolButton base together with the point size and help text. The overrides here supply size,
 * corner radius and colours, each depending on the kind and the active flag; setActive repaints
 * only on a real change.
 */
#include "ui/navigation/RailSymbolButton.h"

#include "ui/style/WidgetTheme.h"

namespace {

constexpr qreal symbolPoints = 16;

QString symbolOf(RailSymbolButton::Kind kind)
{
    switch (kind) {
    case RailSymbolButton::Kind::home:
        return QStringLiteral("bubble.left.and.bubble.right.fill");
    case RailSymbolButton::Kind::createOrJoin:
        return QStringLiteral("plus");
    case RailSymbolButton::Kind::directory:
        // The directory case falls through to the shared return after the switch, which also
        // covers any value outside the enum.
        break;
    }
    return QStringLiteral("safari");
}

} // namespace

RailSymbolButton::RailSymbolButton(Kind kind, const QString& help, QWidget* parent)
    : SymbolButton(symbolOf(kind), symbolPoints, help, parent), m_kind(kind)
{
    // sizeHint reads m_kind, which the initialiser list has already set. Home is therefore fixed
    // at 44×44 and the other kinds at 42×42.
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
    // On the 44-wide home plate, 22 is half the side and draws a circle, while 13 draws a rounded
    // square when active. The other kinds always get width / 2, which is 21, and so stay circular.
    if (m_kind == Kind::home)
        return m_active ? 13 : 22;
    return plateRect().width() / 2;
}

QColor RailSymbolButton::plateColor() const
{
    const ZorvikTheme theme = widgetTheme(this);
    // Create-or-join never takes the accent plate; its symbol is drawn in the accent colour
    // instead.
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
