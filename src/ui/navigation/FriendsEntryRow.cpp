/*
 * Paints the fixed friends entry: a selection or hover fill, a people symbol and the label in one
 * colour chosen by the active state, then a focus ring. setActive repaints only when the state
 * actually changes.
 */
#include "ui/navigation/FriendsEntryRow.h"

#include "ui/kit/Shapes.h"
#include "ui/style/WidgetTheme.h"
#include "ui/style/ZorvikFont.h"
#include "ui/style/ZorvikIcons.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QtMath>

namespace {

constexpr qreal padX = 10;
constexpr qreal padY = 8;
constexpr qreal symbolBox = 18;
constexpr qreal spacing = 10;
constexpr qreal radius = 8;
// Also used by sizeHint, so the row is always at least as tall as the symbol.
constexpr qreal symbolPoints = 13; // the default symbol size of a label

QFont labelFont()
{
    return ZorvikFont::system(13, QFont::DemiBold);
}

} // namespace

FriendsEntryRow::FriendsEntryRow(QWidget* parent) : PlainButton(parent)
{
    setObjectName(QStringLiteral("friendsEntry"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(QStringLiteral("Freunde"));
}

void FriendsEntryRow::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    update();
}

QColor FriendsEntryRow::contentColor() const
{
    const ZorvikTheme theme = widgetTheme(this);
    // The symbol and the label share this colour.
    return m_active ? theme.textPrimary() : theme.textSecondary();
}

QSize FriendsEntryRow::sizeHint() const
{
    // With 8 pixels of padding above and below, a label line shorter than 13 gives a height of 13
    // + 16 = 29.
    return {200, qCeil(qMax(QFontMetricsF(labelFont()).height(), symbolPoints) + 2 * padY)};
}

QSize FriendsEntryRow::minimumSizeHint() const
{
    return {0, sizeHint().height()};
}

void FriendsEntryRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF row(rect());
    const QPainterPath shape = Shapes::continuousRoundedRect(row, radius);
    if (m_active)
        painter.fillPath(shape, widgetTheme(this).bgElevated());
    else if (isHovered() || isDown())
        painter.fillPath(shape, hoverTint());
    const QColor content = contentColor();
    ZorvikIcons::paint(painter, QRectF(padX, 0, symbolBox, height()), QStringLiteral("person.2.fill"),
                       content, symbolPoints);
    painter.setFont(labelFont());
    painter.setPen(content);
    // The label starts after the padding, the symbol box and the spacing, at x 38.
    painter.drawText(QRectF(padX + symbolBox + spacing, 0, width(), height()),
                     Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Freunde"));
    // Inset by one pixel so the focus ring stays inside the row.
    paintFocusRing(painter, Shapes::continuousRoundedRect(row.adjusted(1, 1, -1, -1), radius));
}
