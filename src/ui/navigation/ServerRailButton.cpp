/*
 * Draws one server in the rail and keeps a trimmed copy of its record. setServer compares a new
 * record in two stages: first the name, colour, icon address and whether the per-channel count
 * maps are the same, then the summed totals. It repaints, retitles and reloads only when something
 * shown differs. paintEvent layers the selection mark, the coloured rounded icon with initials,
 * the picture clipped to that shape, the hover tint, the badge and the focus ring, in that order.
 * The picture loads on show, and after a change only while the button is visible.
 */
#include "ui/navigation/ServerRailButton.h"

#include "ui/kit/RemoteImageLoader.h"
#include "ui/kit/Shapes.h"
#include "ui/navigation/SpokenCounts.h"
#include "ui/style/PlainToolTip.h"
#include "ui/style/WidgetTheme.h"
#include "ui/style/ZorvikFont.h"
#include "ui/style/ZorvikSignalColors.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {

constexpr qreal markWidth = 3.5;
constexpr qreal markRadius = 2;
constexpr qreal iconSide = 44;
constexpr qreal iconLeft = 12; // the mark, then at least 8 points of space
constexpr qreal badgeInsetRight = 6;
constexpr int badgeCap = 99;

QFont badgeFont()
{
    return ZorvikFont::system(10, QFont::Bold);
}

bool sameText(const QString& a, const QString& b)
{
    // isSharedWith matches two strings that share the same data without comparing characters, and
    // == covers equal copies.
    return a.isSharedWith(b) || a == b;
}

bool sameText(const std::optional<QString>& a, const std::optional<QString>& b)
{
    if (a.has_value() != b.has_value())
        return false;
    // Two empty values count as the same; two set values are compared by content.
    return !a || sameText(*a, *b);
}

template <typename T> bool sharedOrEqual(const std::optional<T>& a, const std::optional<T>& b)
{
    if (a.has_value() != b.has_value())
        return false;
    return !a || a->isSharedWith(*b) || *a == *b;
}

} // namespace

ServerRailButton::ServerRailButton(const ZorvikServer& server, QWidget* parent)
    : PlainButton(parent), m_id(server.id), m_picture(new RemoteImageLoader(this))
{
    setFixedSize(sizeHint());
    m_picture->setShownSize(QSizeF(iconSide, iconSide), Qt::KeepAspectRatioByExpanding);
    // A picture that arrives later repaints the button.
    connect(m_picture, &RemoteImageLoader::imageChanged, this, qOverload<>(&QWidget::update));
    setServer(server);
}

bool ServerRailButton::sameCounts(const ZorvikServer& server) const
{
    return sharedOrEqual(m_unreadByChannel, server.unread_by_channel) &&
           sharedOrEqual(m_mentionsByChannel, server.mentions_by_channel);
}

bool ServerRailButton::setServer(const ZorvikServer& server)
{
    // The cheap comparisons come first: a realtime event changes one server of many.
    const bool sameLook = sameText(server.name, m_name) && sameText(server.banner_color, m_bannerColor) &&
                          sameText(server.icon_url.value_or(QString()), m_picture->urlString());
    // When the look and both maps are unchanged, the method returns before any totals are summed.
    if (sameLook && sameCounts(server))
        return false;

    const qint64 unread = server.totalUnread();
    const qint64 mentions = server.totalMentions();
    // The maps are taken even when the totals then match, so the next comparison can use the cheap
    // sharing check. Example: unread {a:2} becoming {a:1, b:1} keeps the total at 2, so the maps
    // are stored but nothing is repainted.
    m_unreadByChannel = server.unread_by_channel;
    m_mentionsByChannel = server.mentions_by_channel;
    if (sameLook && unread == m_totalUnread && mentions == m_totalMentions)
        return false;

    m_name = server.name;
    m_initials = server.initials();
    m_bannerColor = server.banner_color;
    m_totalUnread = unread;
    m_totalMentions = mentions;
    // A tooltip that looks like markup is drawn as markup; the server's name is shown as typed.
    setToolTip(plainToolTip(m_name));
    // The badge is painted; a screen reader hears it with the name, and the mentions that turn it red.
    setAccessibleName(m_name + SpokenCounts::unread(m_totalUnread) +
                      (m_totalUnread >= 1 ? SpokenCounts::mentions(m_totalMentions) : QString()));
    m_picture->setUrlString(server.icon_url.value_or(QString()));
    // A hidden button does not load here; showEvent starts the load when it appears.
    if (isVisible())
        m_picture->load();
    update();
    return true;
}

void ServerRailButton::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    update();
}

QString ServerRailButton::badgeText() const
{
    if (m_totalUnread < 1)
        return {};
    // Example: 150 unread shows "99", and 0 unread gives an empty string, which means no badge.
    return QString::number(qMin<qint64>(m_totalUnread, badgeCap));
}

QColor ServerRailButton::badgeColor() const
{
    return m_totalMentions >= 1 ? ZorvikSignalColors::red() : widgetTheme(this).accent();
}

qreal ServerRailButton::markHeight() const
{
    if (m_active)
        return 28;
    // The mark is 28 tall for the active server and 10 for an unread one; otherwise it has zero
    // height and paintEvent skips it.
    return m_totalUnread >= 1 ? 10 : 0;
}

QColor ServerRailButton::markColor() const
{
    if (m_active)
        return widgetTheme(this).accent();
    return m_totalUnread >= 1 ? widgetTheme(this).textPrimary() : QColor(Qt::transparent);
}

QColor ServerRailButton::iconColor() const
{
    return ZorvikSignalColors::ownColor(m_bannerColor);
}

QRectF ServerRailButton::iconRect() const
{
    // The icon starts at y = 3, leaving room above it for the badge to overhang.
    return {iconLeft, qreal(badgeOverhang), iconSide, iconSide};
}

QRectF ServerRailButton::badgeRect() const
{
    const QString text = badgeText();
    if (text.isEmpty())
        return {};
    const QFontMetricsF metrics(badgeFont());
    // The width is at least the height, so a single digit gives a round badge. Example: a text
    // advance of 6 and a line height of 12 give max(16, 16) = 16 wide and 16 high.
    const qreal w = qMax(metrics.horizontalAdvance(text) + 10, metrics.height() + 4);
    const qreal h = metrics.height() + 4;
    // Top trailing corner of the button, moved 6 to the left and 3 up (into the room kept on top).
    return {width() - badgeInsetRight - w, 0, w, h};
}

bool ServerRailButton::hasPicture() const
{
    return !m_picture->image().isNull();
}

QSize ServerRailButton::sizeHint() const
{
    // 68 wide by 47 tall: the 44-point icon plus the 3 points kept for the badge.
    return {68, int(iconSide) + badgeOverhang};
}

void ServerRailButton::showEvent(QShowEvent* event)
{
    PlainButton::showEvent(event);
    m_picture->load();
}

void ServerRailButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF icon = iconRect();

    if (const qreal h = markHeight(); h > 0) {
        // The mark hugs the left edge and is centred vertically on the icon.
        const QRectF mark(0, icon.center().y() - h / 2, markWidth, h);
        Shapes::fillContinuousRoundedRect(painter, mark, markRadius, markColor());
    }

    // The same radii as the home rail button: 13 when active and 22, a full circle on a 44 side,
    // otherwise.
    const qreal radius = m_active ? 13 : 22;
    const QPainterPath shape = Shapes::continuousRoundedRect(icon, radius);
    painter.fillPath(shape, iconColor());
    painter.setPen(Qt::white);
    painter.setFont(ZorvikFont::system(14, QFont::Bold));
    // The initials are drawn first, so the picture covers them once it has loaded.
    painter.drawText(icon, Qt::AlignCenter, m_initials);

    const QImage& image = m_picture->image();
    if (!image.isNull() && image.width() > 0 && image.height() > 0) {
        // The image is scaled to cover the icon and centred, and the clip path trims whatever
        // spills past the rounded shape.
        const QSizeF filled = QSizeF(image.size()).scaled(icon.size(), Qt::KeepAspectRatioByExpanding);
        const QRectF target(icon.center() - QPointF(filled.width() / 2, filled.height() / 2), filled);
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setClipPath(shape);
        painter.drawImage(target, image);
        painter.restore();
    }
    // The tint covers the picture too, and shows while hovered or pressed.
    if (isHovered() || isDown())
        painter.fillPath(shape, hoverTint());

    if (const QRectF badge = badgeRect(); !badge.isEmpty()) {
        Shapes::fillCapsule(painter, badge, badgeColor());
        painter.setPen(Qt::white);
        painter.setFont(badgeFont());
        painter.drawText(badge, Qt::AlignCenter, badgeText());
    }
    // Insetting by 1 keeps the 2-point ring pen inside the icon's outline.
    paintFocusRing(painter, Shapes::continuousRoundedRect(icon.adjusted(1, 1, -1, -1), radius));
}
