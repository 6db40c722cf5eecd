/*
 * Draws one voice participant as a tile holding an avatar, a speaking ring, a name and a mute
 * mark. m_speaking runs from 0 to 1 and is driven by a QVariantAnimation. paintEvent reads it to
 * blend the outline's width and colour and to grow and fade the ring. A RemoteImageLoader fetches
 * the avatar picture. It loads on show, and again on updates while the tile is visible, and each
 * imageChanged triggers a repaint. The tile's height comes only from constants and the name font,
 * never from its width.
 */
#include "ui/conversation/VoiceParticipantTile.h"

#include "model/ZorvikText.h"
#include "ui/kit/RemoteImageLoader.h"
#include "ui/kit/Shapes.h"
#include "ui/style/WidgetTheme.h"
#include "ui/style/ZorvikFont.h"
#include "ui/style/ZorvikIcons.h"
#include "ui/style/ZorvikSignalColors.h"

#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace {

constexpr qreal avatarSize = 68;
constexpr int padY = 22;
constexpr int gap = 10;
constexpr qreal ringWidth = 3.5;
// At full speaking the ring radius is 34 × 1.07 = 36.38 points.
constexpr qreal ringScale = 1.07;
constexpr int transitionMs = 120;
constexpr qreal mutedSymbolSize = 11;
constexpr int nameSymbolGap = 5;

QFont nameFont()
{
    return ZorvikFont::system(13.5, QFont::DemiBold);
}

QColor mix(const QColor& from, const QColor& to, qreal t)
{
    return QColor::fromRgbF(float(from.redF() + (to.redF() - from.redF()) * t),
                            float(from.greenF() + (to.greenF() - from.greenF()) * t),
                            float(from.blueF() + (to.blueF() - from.blueF()) * t),
                            float(from.alphaF() + (to.alphaF() - from.alphaF()) * t));
}

} // namespace

VoiceParticipantTile::VoiceParticipantTile(const ZorvikVoiceParticipant& participant, QWidget* parent)
    : QWidget(parent), m_participant(participant), m_loader(new RemoteImageLoader(this)),
      m_transition(new QVariantAnimation(this)), m_speaking(participant.speaking ? 1 : 0)
{
    setObjectName(QStringLiteral("voiceParticipantTile"));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // The loader is sized to the 68-point avatar and expands to fill it, because the picture is
    // later clipped to a circle.
    m_loader->setShownSize(QSizeF(avatarSize, avatarSize), Qt::KeepAspectRatioByExpanding);
    m_loader->setUrlString(participant.avatar_url.value_or(QString()));
    // qOverload selects the argument-less update() slot.
    connect(m_loader, &RemoteImageLoader::imageChanged, this, qOverload<>(&QWidget::update));
    m_transition->setDuration(transitionMs);
    m_transition->setEasingCurve(QEasingCurve::OutCubic);
    // Each animation frame writes its value into m_speaking and repaints.
    connect(m_transition, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_speaking = value.toReal();
        update();
    });
    describe();
}

void VoiceParticipantTile::setParticipant(const ZorvikVoiceParticipant& participant)
{
    // An identical record returns early, with no reload, animation or repaint.
    if (participant == m_participant)
        return;
    const bool speakingChanged = participant.speaking != m_participant.speaking;
    m_participant = participant;
    m_loader->setUrlString(participant.avatar_url.value_or(QString()));
    // A hidden tile does not load here; showEvent loads it once it appears.
    if (isVisible())
        m_loader->load();
    if (speakingChanged) {
        // From wherever the last transition got to, so quick toggles do not jump.
        m_transition->stop();
        const qreal target = participant.speaking ? 1 : 0;
        // A hidden tile has nothing to animate, so it jumps straight to the target value.
        if (isVisible()) {
            m_transition->setStartValue(m_speaking);
            m_transition->setEndValue(target);
            m_transition->start();
        } else {
            m_speaking = target;
        }
    }
    describe();
    update();
}

void VoiceParticipantTile::describe()
{
    setAccessibleName(m_participant.display_name);
    // "Stumm" is set while muted; otherwise the description is cleared.
    setAccessibleDescription(m_participant.muted ? QStringLiteral("Stumm") : QString());
}

QString VoiceParticipantTile::initials() const
{
    // Two characters as the reader sees them: an emoji or an accented letter is never cut in half.
    return ZorvikText::upperFull(ZorvikText::graphemes(m_participant.display_name, 2).join(QString()));
}

bool VoiceParticipantTile::hasPicture() const
{
    return !m_loader->image().isNull();
}

QRectF VoiceParticipantTile::avatarRect() const
{
    // Centred horizontally and padY from the top. For example, width 180 gives x = 56.
    return {(width() - avatarSize) / 2, qreal(padY), avatarSize, avatarSize};
}

int VoiceParticipantTile::heightForWidth(int) const
{
    // The width is ignored. The height is 22 + 68 + 10 + font height + 22, that is 122 plus the
    // name font's line height.
    return padY + int(avatarSize) + gap + QFontMetrics(nameFont()).height() + padY;
}

QSize VoiceParticipantTile::sizeHint() const
{
    return {180, heightForWidth(180)};
}

void VoiceParticipantTile::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The first load of the picture waits until the tile is shown.
    m_loader->load();
}

void VoiceParticipantTile::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const ZorvikTheme theme = widgetTheme(this);
    const QColor green = ZorvikSignalColors::green();

    // The tile, and its outline moving from the 1-point border to the 2-point green.
    const qreal outlineWidth = 1 + m_speaking;
    const qreal inset = outlineWidth / 2;
    const QPainterPath tile =
        Shapes::continuousRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), 14);
    p.fillPath(tile, theme.bgElevated());
    p.setPen(QPen(mix(theme.border(), green, m_speaking), outlineWidth));
    p.setBrush(Qt::NoBrush);
    p.drawPath(tile);

    // The avatar: the person's colour with initials, covered by their picture once it is there.
    const QRectF avatar = avatarRect();
    QPainterPath circle;
    circle.addEllipse(avatar);
    // The colour and initials are drawn first as a fallback. A loaded picture is painted over
    // them.
    p.fillPath(circle, ZorvikSignalColors::ownColor(m_participant.banner_color));
    p.setPen(Qt::white);
    p.setFont(ZorvikFont::system(22, QFont::Bold));
    p.drawText(avatar, Qt::AlignCenter, initials());
    const QImage& image = m_loader->image();
    if (!image.isNull() && image.width() > 0 && image.height() > 0) {
        // Expanding scaling fills the circle and centres the image, with the excess clipped. For
        // example, a 100×50 image becomes 136×68 and loses 34 points on each side.
        const QSizeF filled = QSizeF(image.size()).scaled(avatar.size(), Qt::KeepAspectRatioByExpanding);
        p.save();
        p.setClipPath(circle);
        p.drawImage(QRectF(avatar.center() - QPointF(filled.width() / 2, filled.height() / 2), filled),
                    image);
        p.restore();
    }

    // The speaking ring, growing from the avatar's edge to 1.07 times its size.
    if (m_speaking > 0) {
        // At m_speaking 0.5 the scale is 1.035, the radius 35.19 and the pen 3.62 points.
        const qreal scale = 1 + (ringScale - 1) * m_speaking;
        const qreal radius = avatarSize / 2 * scale;
        QColor ring = green;
        // The ring fades in together with its growth, because alpha follows m_speaking.
        ring.setAlphaF(float(m_speaking));
        p.setPen(QPen(ring, ringWidth * scale));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(avatar.center(), radius, radius);
    }

    // Name line: the name, cut to one line, and the muted mark after it; centred as one group.
    const QFontMetrics metrics(nameFont());
    const qreal top = avatar.bottom() + gap;
    const qreal symbolWidth = m_participant.muted ? mutedSymbolSize + nameSymbolGap : 0;
    // This keeps 24 points of side margin plus the mute mark's room. qMax prevents a negative
    // width on a very narrow tile.
    const qreal available = qMax<qreal>(0, width() - 24 - symbolWidth);
    const QString name =
        metrics.elidedText(ZorvikText::oneLine(m_participant.display_name), Qt::ElideRight, int(available));
    const qreal nameWidth = metrics.horizontalAdvance(name);
    // Centres the name and the mark as one group. For example, width 180, a 100-point name and a
    // muted width of 16 give x = 32.
    qreal x = (width() - nameWidth - symbolWidth) / 2;
    p.setFont(nameFont());
    p.setPen(theme.textPrimary());
    // The extra point stops rounding from clipping the last glyph of the measured name.
    p.drawText(QRectF(x, top, nameWidth + 1, metrics.height()), Qt::AlignLeft | Qt::AlignVCenter, name);
    if (m_participant.muted) {
        x += nameWidth + nameSymbolGap;
        ZorvikIcons::paint(p, QRectF(x, top, mutedSymbolSize, metrics.height()), u"mic.slash.fill",
                           ZorvikSignalColors::red(), mutedSymbolSize);
    }
}
