/*
 * Shows a user as a round avatar. paintEvent always paints the coloured circle with initials
 * first. When the RemoteImageLoader holds a non-empty image, the picture covers that circle,
 * clipped to it, and a presence dot can follow. The loader is handed the URL whenever the user is
 * set. load() is called from showEvent, or from setUser while the view is visible, and each
 * imageChanged signal repaints. The widget's size is fixed from the avatar size at construction.
 */
#include "ui/kit/UserAvatarView.h"

#include "ui/kit/RemoteImageLoader.h"
#include "ui/style/ZorvikFont.h"
#include "ui/style/ZorvikSignalColors.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace {

constexpr qreal statusRingWidth = 2;

} // namespace

UserAvatarView::UserAvatarView(const ZorvikUser& user, qreal size, bool showStatus, QWidget* parent)
    : QWidget(parent), m_user(user), m_size(size), m_showStatus(showStatus),
      m_loader(new RemoteImageLoader(this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(sizeHint());
    // The loader gets the same square and cover-style scaling that paintEvent uses when it draws
    // the picture.
    m_loader->setShownSize(QSizeF(size, size), Qt::KeepAspectRatioByExpanding);
    // A user without an avatar URL gives the loader an empty string.
    m_loader->setUrlString(user.avatar_url.value_or(QString()));
    // qOverload selects QWidget's no-argument update() overload as the slot.
    connect(m_loader, &RemoteImageLoader::imageChanged, this, qOverload<>(&QWidget::update));
}

void UserAvatarView::setUser(const ZorvikUser& user)
{
    m_user = user;
    m_loader->setUrlString(user.avatar_url.value_or(QString()));
    // A hidden view leaves loading to showEvent.
    if (isVisible())
        m_loader->load();
    update();
}

qreal UserAvatarView::statusDotDiameter(qreal size)
{
    // The dot is 28% of the avatar, but never under 9 px: 40 gives 11.2, and 24 gives 9.
    return qMax(0.28 * size, 9.0);
}

QColor UserAvatarView::statusDotColor(const ZorvikUser& user)
{
    // Presence is checked before status, so an offline user is always grey. An online user whose
    // status is neither idle nor dnd gets green.
    if (!user.isOnline())
        return ZorvikSignalColors::offlineGray();
    if (user.status == QStringLiteral("idle"))
        return ZorvikSignalColors::amber();
    if (user.status == QStringLiteral("dnd"))
        return ZorvikSignalColors::red();
    return ZorvikSignalColors::green();
}

void UserAvatarView::paintInitials(QPainter& painter, const QRectF& avatar, const ZorvikUser& user)
{
    QPainterPath circle;
    circle.addEllipse(avatar);
    painter.fillPath(circle, ZorvikSignalColors::ownColor(user.banner_color));
    painter.setPen(Qt::white);
    // Initials are 38% of the avatar width: 15.2 for a 40 px avatar.
    painter.setFont(ZorvikFont::system(0.38 * avatar.width(), QFont::Bold));
    painter.drawText(avatar, Qt::AlignCenter, user.initials());
}

bool UserAvatarView::hasPicture() const
{
    return !m_loader->image().isNull();
}

QSize UserAvatarView::sizeHint() const
{
    // The frame grows past the avatar only when the minimum 9 px dot is larger than the avatar, as
    // with an 8 px avatar.
    const qreal side = qMax(m_size, m_showStatus ? statusDotDiameter(m_size) : 0.0);
    return {qCeil(side), qCeil(side)};
}

void UserAvatarView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_loader->load();
}

void UserAvatarView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);

    // Both layers sit in the bottom trailing corner of the frame.
    const QSizeF frame(width(), height());
    // The avatar is anchored to the bottom-right, so a frame enlarged for the dot leaves the spare
    // room top-left.
    const QRectF avatar(frame.width() - m_size, frame.height() - m_size, m_size, m_size);
    QPainterPath circle;
    circle.addEllipse(avatar);

    paintInitials(painter, avatar, m_user);

    const QImage& image = m_loader->image();
    if (!image.isNull() && image.width() > 0 && image.height() > 0) {
        // The picture is scaled to cover the circle and centred on it. A 200×100 image in a 40 px
        // avatar becomes 80×40 and starts 20 px left of the avatar.
        const QSizeF filled = QSizeF(image.size()).scaled(avatar.size(), Qt::KeepAspectRatioByExpanding);
        const QRectF target(avatar.center() - QPointF(filled.width() / 2, filled.height() / 2), filled);
        // Saving and restoring drops the clip before the dot, which may extend past the circle.
        painter.save();
        painter.setClipPath(circle);
        painter.drawImage(target, image);
        painter.restore();
    }

    if (!m_showStatus)
        return;
    const qreal d = statusDotDiameter(m_size);
    // The ring straddles the dot's edge; moved in by half its width so the widget edge does not cut it.
    const qreal inset = statusRingWidth / 2;
    // A 40 px avatar gives an 11.2 px dot with its top-left at 27.8, 1 px in from the right and
    // bottom edges.
    const QRectF dot(frame.width() - d - inset, frame.height() - d - inset, d, d);
    painter.setBrush(statusDotColor(m_user));
    // A 60% black ring separates the dot from the picture beneath it.
    painter.setPen(QPen(QColor::fromRgbF(0, 0, 0, 0.6), statusRingWidth));
    painter.drawEllipse(dot);
}
