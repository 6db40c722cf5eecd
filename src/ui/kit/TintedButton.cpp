#include "ui/kit/TintedButton.h"

#include "ui/kit/Shapes.h"
#include "ui/style/WidgetTheme.h"
#include "ui/style/ZorvikFont.h"

#include <QPainter>

namespace {

constexpr int padX = 12;
constexpr int padY = 6;
constexpr qreal radius = 6;

QColor over(const QColor& top, const QColor& bottom)
{
    const qreal a = top.alphaF();
    return QColor::fromRgbF(top.redF() * a + bottom.redF() * (1 - a),
                            top.greenF() * a + bottom.greenF() * (1 - a),
                            top.blueF() * a + bottom.blueF() * (1 - a));
}

} // namespace

TintedButton::TintedButton(const QString& text, Look look, QWidget* parent)
    : QAbstractButton(parent), m_look(look)
{
    setText(text);
    setAccessibleName(text);
    setCursor(Qt::PointingHandCursor);
    // Reached with Tab; a click leaves the focus where it was.
    setFocusPolicy(Qt::TabFocus);
    setFont(ZorvikFont::system(13));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void TintedButton::setLook(Look look)
{
    m_look = look;
    update();
}

void TintedButton::setTint(const QColor& tint)
{
    m_tint = tint;
    update();
}

void TintedButton::setTextColor(const QColor& color)
{
    m_textColor = color;
    update();
}

QColor TintedButton::fillColor() const
{
    const QColor window = palette().color(QPalette::Window);
    if (m_look == Look::bordered)
        return palette().color(QPalette::Button);
    return over(m_tint.isValid() ? m_tint : widgetTheme(this).accent(), window);
}

QSize TintedButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(text()) + 2 * padX, metrics.height() + 2 * padY};
}

void TintedButton::paintEvent(QPaintEvent*)
{
    const ZorvikTheme theme = widgetTheme(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        p.setOpacity(0.5);

    QColor fill = fillColor();
    if (isDown())
        fill = fill.lightness() > 128 ? fill.darker(112) : fill.lighter(125);
    else if (m_hovered && isEnabled())
        fill = fill.lightness() > 128 ? fill.darker(106) : fill.lighter(112);
    const QRectF plate = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QPainterPath shape = Shapes::continuousRoundedRect(plate, radius);
    p.fillPath(shape, fill);
    if (m_look == Look::bordered) {
        p.setPen(QPen(theme.border(), 1));
        p.drawPath(shape);
    }
    if (hasFocus()) {
        p.setPen(QPen(theme.accent(), 2));
        p.drawPath(Shapes::continuousRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), radius));
    }

    QColor textColor = m_textColor;
    if (!textColor.isValid() && m_look == Look::bordered)
        textColor = theme.textPrimary();
    else if (!textColor.isValid())
        textColor =
            qGray(fill.rgb()) < 165 ? QColor(Qt::white) : ZorvikTheme(ZorvikTheme::paper).textPrimary();
    p.setPen(textColor);
    p.setFont(font());
    p.drawText(rect(), Qt::AlignCenter, text());
}

void TintedButton::enterEvent(QEnterEvent* event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void TintedButton::leaveEvent(QEvent* event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}
