/*
 * Draws a flat rounded button. fillColor and titleColor work out its colours on each paint from
 * the Style, the widget theme, an optional tint and text colour, and the selected state. sizeHint
 * adds the title, an optional symbol and gap, and room for a menu chevron to the padding;
 * paintEvent lays out the same pieces as one centred group, so the two must change together.
 * Setters that alter size call updateGeometry; changeEvent redoes geometry on font changes and
 * repaints on enable or palette changes.
 */
#include "ui/kit/TintedButton.h"

#include "ui/kit/Shapes.h"
#include "ui/style/WidgetTheme.h"
#include "ui/style/ZorvikIcons.h"

#include <QEvent>
#include <QPainter>
#include <QtMath>

namespace {

constexpr int symbolGap = 6;

} // namespace

TintedButton::TintedButton(const QString& title, Style style, QWidget* parent)
    : PlainButton(parent), m_style(style)
{
    setText(title);
    // With a fixed policy and minimumSizeHint equal to sizeHint, layouts give the button exactly
    // its hint.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void TintedButton::setStyle(Style style)
{
    if (style == m_style)
        return;
    m_style = style;
    update();
}

void TintedButton::setTint(const QColor& tint)
{
    // Only a prominent button reads the tint. Set without an equality check, it always repaints.
    m_tint = tint;
    update();
}

void TintedButton::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    update();
}

void TintedButton::setTextColor(const QColor& color)
{
    m_textColor = color;
    update();
}

void TintedButton::setSymbol(const QString& symbol)
{
    if (symbol == m_symbol)
        return;
    m_symbol = symbol;
    updateGeometry();
    update();
}

void TintedButton::setMenuIndicator(bool shown)
{
    m_menuIndicator = shown;
    updateGeometry();
    update();
}

void TintedButton::setPadding(const QMargins& padding)
{
    // Padding feeds both sizeHint and the content box that paintEvent centres in.
    m_padding = padding;
    updateGeometry();
}

void TintedButton::setCornerRadius(qreal radius)
{
    m_radius = radius;
    update();
}

QColor TintedButton::fillColor() const
{
    const ZorvikTheme theme = widgetTheme(this);
    switch (m_style) {
    case Style::prominent:
        return m_tint.isValid() ? m_tint : theme.accent();
    case Style::bordered:
        // The bordered fill is the primary text colour at 7% alpha on light themes and 12% on dark
        // ones.
        return withAlpha(theme.textPrimary(), theme.isLight() ? 0.07 : 0.12);
    case Style::elevated:
        return theme.bgElevated();
    case Style::plain:
        // An unselected plain button has a transparent fill, so it shows nothing until hovered.
        return m_selected ? theme.bgElevated() : QColor(Qt::transparent);
    }
    // Reached only for a value outside the enum; it gives an invalid colour.
    return {};
}

QColor TintedButton::titleColor() const
{
    const ZorvikTheme theme = widgetTheme(this);
    switch (m_style) {
    case Style::prominent:
        // Prominent text is always white; m_textColor is ignored.
        return Qt::white;
    case Style::bordered:
    case Style::elevated:
        return m_textColor.isValid() ? m_textColor : theme.textPrimary();
    case Style::plain:
        // A selected plain button ignores m_textColor and uses the primary text colour.
        if (m_selected)
            return theme.textPrimary();
        return m_textColor.isValid() ? m_textColor : theme.textSecondary();
    }
    return {};
}

qreal TintedButton::symbolSize() const
{
    // The symbol follows the font's resolved pixel size: a 13 px font gives a 13 px symbol.
    return QFontInfo(font()).pixelSize();
}

qreal TintedButton::indicatorRoom() const
{
    // With a 13 px font the chevron needs 0.8×13 + 6 = 16.4 px.
    return m_menuIndicator ? 0.8 * symbolSize() + symbolGap : 0;
}

QSize TintedButton::sizeHint() const
{
    const QFontMetricsF metrics(font());
    int width = qCeil(metrics.horizontalAdvance(text()));
    if (!m_symbol.isEmpty())
        width += qRound(symbolSize()) + (text().isEmpty() ? 0 : symbolGap);
    width += qCeil(indicatorRoom());
    // A 50 px title, a 13 px symbol plus the 6 px gap, and 17 px of chevron room give 86, or 110
    // with the default 12 px side padding.
    return {width + m_padding.left() + m_padding.right(),
            qCeil(metrics.height()) + m_padding.top() + m_padding.bottom()};
}

void TintedButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The opacity applies to everything painted after it: fill, border, ring, symbol and text.
    if (!isEnabled())
        p.setOpacity(0.45);

    const QRectF box = QRectF(rect());
    QColor fill = fillColor();
    const ZorvikTheme theme = widgetTheme(this);
    const bool hot = isEnabled() && (isHovered() || isDown());
    // On light themes lighter(96) darkens slightly, because QColor::lighter with a factor below
    // 100 returns a darker colour. Pressing a prominent button darkens it more (125) than hovering
    // does (112).
    if (hot) {
        // Tinted fills darken a little; faint and empty ones gain a trace of the text colour.
        if (m_style == Style::prominent)
            fill = fill.darker(isDown() ? 125 : 112);
        else if (m_style == Style::plain && !m_selected)
            fill = hoverTint();
        else
            fill = fill.lighter(theme.isLight() ? 96 : (isDown() ? 135 : 118));
    }
    // The fill covers the whole widget, even when it is transparent.
    p.fillPath(Shapes::continuousRoundedRect(box, m_radius), fill);
    if (m_style == Style::bordered) {
        p.setPen(QPen(theme.border(), 1));
        // The half-pixel inset puts the 1 px hairline on pixel centres, inside the widget.
        p.drawPath(Shapes::continuousRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), m_radius));
    }
    // On a tinted fill the accent would vanish; a light ring inside the edge shows there.
    paintFocusRing(p, Shapes::continuousRoundedRect(box.adjusted(1, 1, -1, -1), m_radius),
                   m_style == Style::prominent ? QColor(255, 255, 255, 220) : QColor());

    // Symbol and title sit centred as one group.
    const QFontMetricsF metrics(font());
    const qreal textWidth = metrics.horizontalAdvance(text());
    const qreal symbol = m_symbol.isEmpty() ? 0 : symbolSize();
    const qreal gap = (symbol > 0 && textWidth > 0) ? symbolGap : 0;
    const qreal groupWidth = symbol + gap + textWidth;
    // The content box leaves out the padding and, on the right, the chevron's room, so the chevron
    // never overlaps the centred group.
    const QRectF content = box.marginsRemoved(m_padding.toMarginsF()).adjusted(0, 0, -indicatorRoom(), 0);
    // When the group is wider than the content, it starts at the content's left edge rather than
    // spilling out on both sides.
    qreal x = content.left() + qMax<qreal>(0, (content.width() - groupWidth) / 2);
    const QColor color = titleColor();
    if (m_menuIndicator) {
        const qreal size = 0.8 * symbolSize();
        // The chevron is anchored to the right padding edge, outside the content box, and centred
        // vertically across the full height.
        ZorvikIcons::paint(p, QRectF(box.right() - m_padding.right() - size, box.top(), size, box.height()),
                           u"chevron.down", color, size);
    }
    if (symbol > 0) {
        ZorvikIcons::paint(p, QRectF(x, box.top(), symbol, box.height()), m_symbol, color, symbol);
        x += symbol + gap;
    }
    p.setPen(color);
    p.setFont(font());
    // The text box runs from after the symbol to the content's right edge.
    const QRectF textBox(x, box.top(), content.right() - x, box.height());
    // Cut only when the button was given less than it asked for.
    const bool fits = textWidth <= textBox.width() + 0.5;
    // TextDontClip lets glyph edges overhang the box; only eliding shortens text that does not
    // fit.
    p.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextDontClip,
               fits ? text() : metrics.elidedText(text(), Qt::ElideRight, textBox.width()));
}

void TintedButton::changeEvent(QEvent* event)
{
    PlainButton::changeEvent(event);
    // The font sets the text width, the symbol size and the chevron room, so the size hint changes
    // with it.
    if (event->type() == QEvent::FontChange)
        updateGeometry();
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::PaletteChange)
        update();
}
