/*
 * Paints one channel row itself instead of composing child widgets: a selection or hover fill, a
 * symbol chosen by channel kind, the elided name and an unread capsule. The setters store state
 * and repaint only when a value changes. The name and unread setters also rebuild the accessible
 * name, so a screen reader hears the count. badgeRect is used both by painting and by callers, and
 * it decides where the name must stop.
 */
#include "ui/navigation/ChannelRowButton.h"

#include "model/ZorvikText.h"
#include "ui/kit/Shapes.h"
#include "ui/navigation/SpokenCounts.h"
#include "ui/style/WidgetTheme.h"
#include "ui/style/ZorvikFont.h"
#include "ui/style/ZorvikIcons.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QtMath>

namespace {

constexpr qreal padX = 8;
constexpr qreal padY = 6;
constexpr qreal spacing = 8;
constexpr qreal symbolBox = 16;
constexpr qreal radius = 7;

// Demi-bold marks rows that are active or have unread messages.
QFont nameFont(bool emphasised)
{
    return ZorvikFont::system(13, emphasised ? QFont::DemiBold : QFont::Normal);
}

QFont badgeFont()
{
    return ZorvikFont::system(10, QFont::Bold);
}

} // namespace

ChannelRowButton::ChannelRowButton(QWidget* parent) : PlainButton(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ChannelRowButton::setChannel(const QString& name, bool voice)
{
    // Unchanged input causes no repaint and no accessible-name update.
    if (name == m_name && voice == m_voice)
        return;
    m_name = name;
    m_voice = voice;
    // The spoken count uses the current m_unread, which setUnread keeps up to date.
    setAccessibleName(name + SpokenCounts::unread(m_unread));
    update();
}

void ChannelRowButton::setUnread(qint64 unread)
{
    if (unread == m_unread)
        return;
    m_unread = unread;
    setAccessibleName(m_name + SpokenCounts::unread(m_unread));
    update();
}

void ChannelRowButton::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    update();
}

QString ChannelRowButton::symbolName() const
{
    return m_voice ? QStringLiteral("speaker.wave.2.fill") : QStringLiteral("number");
}

// The badge width is the number's advance plus 10 and its height the line height plus 2. It is
// right-aligned inside padX and centred vertically. For a 20-wide number on a 200-wide row, w is
// 30 and the badge starts at x 162.
QRectF ChannelRowButton::badgeRect() const
{
    // A count of zero or less gets no badge, and the empty rect tells paintEvent to give the name
    // the full width.
    if (m_unread < 1)
        return {};
    const QFontMetricsF metrics(badgeFont());
    const qreal w = metrics.horizontalAdvance(QString::number(m_unread)) + 10;
    const qreal h = metrics.height() + 2;
    return {width() - padX - w, (height() - h) / 2, w, h};
}

QSize ChannelRowButton::sizeHint() const
{
    // Measured with the bold name font, so the row keeps its height when it becomes emphasised.
    // The height is whichever is taller, the name or the badge.
    const qreal line = qMax(QFontMetricsF(nameFont(true)).height(), QFontMetricsF(badgeFont()).height() + 2);
    return {200, qCeil(line + 2 * padY)};
}

QSize ChannelRowButton::minimumSizeHint() const
{
    // A zero minimum width lets the row shrink; the name is elided instead.
    return {0, sizeHint().height()};
}

void ChannelRowButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const ZorvikTheme theme = widgetTheme(this);
    const QRectF row(rect());
    const QPainterPath shape = Shapes::continuousRoundedRect(row, radius);
    painter.setRenderHint(QPainter::Antialiasing);
    // Active wins over hover, so a selected row keeps its fill under the pointer.
    if (m_active)
        painter.fillPath(shape, theme.bgElevated());
    else if (isHovered() || isDown())
        painter.fillPath(shape, hoverTint());

    const QRectF symbol(padX, 0, symbolBox, height());
    ZorvikIcons::paint(painter, symbol, symbolName(), theme.textSecondary(), 12);

    const QRectF badge = badgeRect();
    const qreal nameLeft = symbol.right() + spacing;
    // The name ends one spacing before the badge, or at the right padding when there is no badge.
    const qreal nameRight = badge.isEmpty() ? width() - padX : badge.left() - spacing;
    // Clamped at zero so a very narrow row never hands elidedText a negative width.
    const QRectF nameBox(nameLeft, 0, qMax<qreal>(0, nameRight - nameLeft), height());
    const bool emphasised = isEmphasised();
    painter.setFont(nameFont(emphasised));
    painter.setPen(emphasised ? theme.textPrimary() : theme.textSecondary());
    // The name goes through ZorvikText::oneLine before elision. The elision width is floored, so
    // the text never exceeds the box.
    painter.drawText(nameBox, Qt::AlignLeft | Qt::AlignVCenter,
                     painter.fontMetrics().elidedText(ZorvikText::oneLine(m_name), Qt::ElideRight,
                                                      qFloor(nameBox.width())));

    if (!badge.isEmpty()) {
        Shapes::fillCapsule(painter, badge, theme.accent());
        painter.setFont(badgeFont());
        painter.setPen(Qt::white);
        painter.drawText(badge, Qt::AlignCenter, QString::number(m_unread));
    }
    // Inset by one pixel so the ring stays inside the widget's bounds.
    paintFocusRing(painter, Shapes::continuousRoundedRect(row.adjusted(1, 1, -1, -1), radius));
}
