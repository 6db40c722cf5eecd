/*
 * Paints one direct-message row. It draws a selection or hover fill, then an avatar child widget,
 * or an accent dot when there is no recipient. After that come the elided name with an optional
 * preview line beneath it, and an unread capsule. setDm compares the whole record and rebuilds the
 * avatar only when the recipient changes. resizeEvent keeps the avatar on the vertically centred
 * picture slot, and the accessible name and description carry the painted count and preview.
 */
#include "ui/navigation/ConversationRow.h"

#include "model/ZorvikText.h"
#include "ui/kit/Shapes.h"
#include "ui/kit/UserAvatarView.h"
#include "ui/navigation/SpokenCounts.h"
#include "ui/style/WidgetTheme.h"
#include "ui/style/ZorvikFont.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QtMath>

namespace {

constexpr qreal padX = 8;
constexpr qreal padY = 6;
constexpr qreal picture = 30;
constexpr qreal spacing = 9;
constexpr qreal radius = 8;
// The preview colour keeps 75% of the secondary text colour's alpha.
constexpr qreal previewOpacity = 0.75;

QFont nameFont(bool active)
{
    // Active rows use demi-bold and others medium; the size hint measures with the demi-bold font.
    return ZorvikFont::system(13, active ? QFont::DemiBold : QFont::Medium);
}

QFont previewFont()
{
    return ZorvikFont::system(11);
}

QFont badgeFont()
{
    return ZorvikFont::system(10, QFont::Bold);
}

} // namespace

ConversationRow::ConversationRow(const ZorvikDm& dm, QWidget* parent) : PlainButton(parent), m_dm(dm)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The accessible text and the avatar are set up from the first record, the same way setDm does
    // it later.
    syncAccessibleText();
    syncAvatar();
}

bool ConversationRow::setDm(const ZorvikDm& dm)
{
    if (dm == m_dm)
        return false;
    // Compared before m_dm is overwritten, since afterwards the old and new recipients are equal.
    const bool pictureChanged = dm.recipient != m_dm.recipient;
    m_dm = dm;
    syncAccessibleText();
    if (pictureChanged)
        syncAvatar();
    update();
    // Returns true whenever the record differs, including fields this row does not paint.
    return true;
}

void ConversationRow::syncAccessibleText()
{
    // The badge and the preview are painted; a screen reader hears them with the name.
    setAccessibleName(m_dm.name + SpokenCounts::unread(unread()));
    setAccessibleDescription(previewText());
}

void ConversationRow::syncAvatar()
{
    // A conversation without a recipient loses its avatar widget, and paintEvent then draws the
    // accent dot in its place.
    if (!m_dm.recipient) {
        delete m_avatar;
        m_avatar = nullptr;
        return;
    }
    // An existing avatar is switched to the new user instead of being recreated.
    if (m_avatar) {
        m_avatar->setUser(*m_dm.recipient);
        return;
    }
    m_avatar = new UserAvatarView(*m_dm.recipient, picture, true, this);
    // Clicks on the picture belong to the row.
    m_avatar->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Placed right away; resizeEvent moves it again whenever the row's size shifts the centred
    // slot.
    m_avatar->move(pictureRect().topLeft().toPoint());
    m_avatar->show();
}

void ConversationRow::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    update();
}

QString ConversationRow::previewText() const
{
    return m_dm.last_message_preview.value_or(QString());
}

QRectF ConversationRow::pictureRect() const
{
    // Vertically centred: a 42-high row puts the 30-point picture at y 6.
    return {padX, (height() - picture) / 2, picture, picture};
}

QRectF ConversationRow::badgeRect() const
{
    if (unread() < 1)
        return {};
    const QFontMetricsF metrics(badgeFont());
    // More padding than the channel badge: a 20-wide number makes a 32-wide capsule that ends padX
    // from the right edge.
    const qreal w = metrics.horizontalAdvance(QString::number(unread())) + 12;
    const qreal h = metrics.height() + 4;
    return {width() - padX - w, (height() - h) / 2, w, h};
}

QSize ConversationRow::sizeHint() const
{
    // Two text lines one pixel apart. The row takes the taller of that block and the picture, plus
    // vertical padding, so it has room for a preview even when none is shown.
    const qreal text = QFontMetricsF(nameFont(true)).height() + 1 + QFontMetricsF(previewFont()).height();
    return {200, qCeil(qMax(picture, text) + 2 * padY)};
}

QSize ConversationRow::minimumSizeHint() const
{
    return {0, sizeHint().height()};
}

void ConversationRow::resizeEvent(QResizeEvent* event)
{
    PlainButton::resizeEvent(event);
    if (m_avatar)
        m_avatar->move(pictureRect().topLeft().toPoint());
}

void ConversationRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ZorvikTheme theme = widgetTheme(this);
    const QRectF row(rect());
    const QPainterPath shape = Shapes::continuousRoundedRect(row, radius);
    if (m_active)
        painter.fillPath(shape, theme.bgElevated());
    else if (isHovered() || isDown())
        painter.fillPath(shape, hoverTint());

    const QRectF pic = pictureRect();
    if (!m_avatar)
        Shapes::paintDot(painter, pic.center(), picture, theme.accent());

    const QRectF badge = badgeRect();
    const qreal textLeft = pic.right() + spacing;
    const qreal textRight = badge.isEmpty() ? width() - padX : badge.left() - spacing;
    const qreal textWidth = qMax<qreal>(0, textRight - textLeft);
    const QString preview = previewText();
    const QFontMetricsF nameMetrics(nameFont(m_active));
    const QFontMetricsF previewMetrics(previewFont());
    // Without a preview, the name alone is centred. With one, the name, the one-pixel gap and the
    // preview are centred as one block.
    const qreal block = nameMetrics.height() + (preview.isEmpty() ? 0 : 1 + previewMetrics.height());
    qreal y = (height() - block) / 2;

    painter.setFont(nameFont(m_active));
    painter.setPen(m_active ? theme.textPrimary() : theme.textSecondary());
    // The name is measured with the same font it is drawn in, whether active or not.
    painter.drawText(QRectF(textLeft, y, textWidth, nameMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     nameMetrics.elidedText(ZorvikText::oneLine(m_dm.name), Qt::ElideRight, textWidth));
    if (!preview.isEmpty()) {
        // The preview line starts one pixel below the name line.
        y += nameMetrics.height() + 1;
        QColor previewColor = theme.textSecondary();
        previewColor.setAlphaF(float(previewColor.alphaF() * previewOpacity));
        painter.setFont(previewFont());
        painter.setPen(previewColor);
        painter.drawText(QRectF(textLeft, y, textWidth, previewMetrics.height()),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         previewMetrics.elidedText(ZorvikText::oneLine(preview), Qt::ElideRight, textWidth));
    }

    if (!badge.isEmpty()) {
        Shapes::fillCapsule(painter, badge, theme.accent());
        painter.setFont(badgeFont());
        painter.setPen(Qt::white);
        painter.drawText(badge, Qt::AlignCenter, QString::number(unread()));
    }
    paintFocusRing(painter, Shapes::continuousRoundedRect(row.adjusted(1, 1, -1, -1), radius));
}
