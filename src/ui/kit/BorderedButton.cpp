/*
 * Paints a rounded push button in one of two looks: filled with a tint and labelled in white, or
 * outlined and washed faintly in the theme's text colour. Pressed and hovered states only change
 * how strong the fill is, and a disabled button is painted whole at reduced opacity. sizeHint and
 * paintEvent use the same padding and ring space, so the plate sits inside the widget with room
 * for the focus ring.
 */
#include "ui/kit/BorderedButton.h"

#include "ui/kit/Shapes.h"
#include "ui/style/WidgetTheme.h"
#include "ui/style/ZorvikFont.h"

#include <QPainter>

namespace {

constexpr int padX = 14;
constexpr int padY = 5;
constexpr qreal radius = 7;
// Room around the plate for the keyboard focus ring.
constexpr int ringSpace = 2;
constexpr qreal disabledOpacity = 0.45;

// Works on a copy and returns it with only its alpha replaced.
QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(alpha);
    return color;
}

} // namespace

BorderedButton::BorderedButton(const QString& text, Look look, QWidget* parent)
    : QAbstractButton(parent), m_look(look)
{
    setText(text);
    setFont(ZorvikFont::system(13, look == Look::prominent ? QFont::DemiBold : QFont::Normal));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover); // repaint on entering and leaving
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void BorderedButton::setTint(const QColor& tint)
{
    m_tint = tint;
    update();
}

QColor BorderedButton::tint() const
{
    return m_tint.isValid() ? m_tint : palette().color(QPalette::Active, QPalette::Highlight);
}

QSize BorderedButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    // The text width plus 16 px on each side, and the font height plus 7 px above and below.
    return {metrics.horizontalAdvance(text()) + 2 * (padX + ringSpace),
            metrics.height() + 2 * (padY + ringSpace)};
}

void BorderedButton::paintEvent(QPaintEvent*)
{
    const ZorvikTheme theme = widgetTheme(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        p.setOpacity(disabledOpacity);

    // Insetting by 2 px on each side leaves the margin the focus ring is drawn in.
    const QRectF plate = QRectF(rect()).adjusted(ringSpace, ringSpace, -ringSpace, -ringSpace);
    const bool hovered = isEnabled() && underMouse();
    QColor ink;
    if (m_look == Look::prominent) {
        QColor fill = tint();
        if (isDown())
            fill = fill.darker(118);
        else if (hovered)
            fill = fill.lighter(110);
        Shapes::fillContinuousRoundedRect(p, plate, radius, fill);
        ink = Qt::white;
    } else {
        const qreal base = theme.isLight() ? 0.05 : 0.09;
        // In a light theme the wash is 0.05 alpha at rest, 0.085 hovered and 0.13 pressed.
        const qreal alpha = isDown() ? base * 2.6 : hovered ? base * 1.7 : base;
        const QPainterPath shape =
            Shapes::continuousRoundedRect(plate.adjusted(0.5, 0.5, -0.5, -0.5), radius);
        p.fillPath(shape, withAlpha(theme.textPrimary(), alpha));
        p.setPen(QPen(theme.isLight() ? withAlpha(Qt::black, 0.16) : withAlpha(Qt::white, 0.12), 1));
        p.drawPath(shape);
        ink = theme.textPrimary();
    }
    // The ring shows where the keyboard is, not where the mouse last clicked.
    if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(withAlpha(palette().color(QPalette::Active, QPalette::Highlight), 0.8), 2));
        p.drawPath(Shapes::continuousRoundedRect(plate.adjusted(-1, -1, 1, 1), radius + 1));
    }
    p.setPen(ink);
    p.setFont(font());
    p.drawText(plate, Qt::AlignCenter, text());
}
