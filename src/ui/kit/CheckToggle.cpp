/*
 * Draws a check box as a rounded square followed by its label, while keeping QCheckBox's state and
 * key handling. A checked box fills with the palette highlight and carries a white tick; an
 * unchecked one shows a faint wash and outline in the theme's text colour. The focus handlers keep
 * m_keyboardFocus up to date through FocusRing::follow, and paintEvent draws the ring only while
 * that flag and focus are both set.
 */
#include "ui/kit/CheckToggle.h"

#include "ui/kit/FocusRing.h"
#include "ui/kit/Shapes.h"
#include "ui/style/WidgetTheme.h"
#include "ui/style/ZorvikFont.h"

#include <QFocusEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int box = 16;
constexpr int gap = 8;
// Room around the box for the keyboard focus ring.
constexpr int ringSpace = 2;
constexpr qreal boxRadius = 4.5;

} // namespace

CheckToggle::CheckToggle(const QString& text, QWidget* parent) : QCheckBox(text, parent)
{
    setFont(ZorvikFont::system(13));
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize CheckToggle::sizeHint() const
{
    const QFontMetrics metrics(font());
    // The width adds 2 px ring space, the 16 px box, an 8 px gap, the text and 2 px again; the
    // height is the taller of 20 px and the font height.
    return {ringSpace + box + gap + metrics.horizontalAdvance(text()) + ringSpace,
            qMax(box + 2 * ringSpace, metrics.height())};
}

bool CheckToggle::hitButton(const QPoint& pos) const
{
    return rect().contains(pos); // the label toggles too
}

void CheckToggle::paintEvent(QPaintEvent*)
{
    const ZorvikTheme theme = widgetTheme(this);
    const QColor highlight = palette().color(QPalette::Active, QPalette::Highlight);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        p.setOpacity(0.45);

    // The half-pixel offset and 15 px side keep the 1 px outline on pixel centres within the 16 px
    // box, centred vertically.
    const QRectF square(ringSpace + 0.5, (height() - box) / 2.0 + 0.5, box - 1, box - 1);
    const QPainterPath shape = Shapes::continuousRoundedRect(square, boxRadius);
    const bool hovered = isEnabled() && underMouse();
    if (isChecked()) {
        p.fillPath(shape, isDown() ? highlight.darker(115) : hovered ? highlight.lighter(108) : highlight);
        // The tick.
        QPainterPath tick;
        tick.moveTo(square.left() + 3.8, square.center().y() + 0.2);
        tick.lineTo(square.left() + 6.6, square.bottom() - 4.2);
        tick.lineTo(square.right() - 3.4, square.top() + 4.2);
        p.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(tick);
    } else {
        // In a light theme the wash is 0.04 alpha at rest, 0.068 hovered and 0.1 pressed.
        const qreal fill = (theme.isLight() ? 0.04 : 0.07) * (isDown() ? 2.5 : hovered ? 1.7 : 1);
        p.fillPath(shape, withAlpha(theme.textPrimary(), fill));
        p.setPen(QPen(withAlpha(theme.textPrimary(), theme.isLight() ? 0.35 : 0.38), 1));
        p.drawPath(shape);
    }
    // The ring path grows 1.5 px and its radius by the same amount, so it runs parallel to the box
    // edge.
    if (m_keyboardFocus && hasFocus())
        FocusRing::paint(
            p, this, Shapes::continuousRoundedRect(square.adjusted(-1.5, -1.5, 1.5, 1.5), boxRadius + 1.5));

    p.setPen(theme.textPrimary());
    p.setFont(font());
    // The label starts 26 px in, after the ring space, the box and the gap.
    const QRect label = rect().adjusted(ringSpace + box + gap, 0, 0, 0);
    p.drawText(label, Qt::AlignLeft | Qt::AlignVCenter, text());
}

void CheckToggle::focusInEvent(QFocusEvent* event)
{
    // The flag is updated before the base handler runs, so any repaint that follows sees it.
    FocusRing::follow(m_keyboardFocus, event);
    QCheckBox::focusInEvent(event);
}

void CheckToggle::focusOutEvent(QFocusEvent* event)
{
    FocusRing::follow(m_keyboardFocus, event);
    QCheckBox::focusOutEvent(event);
}
