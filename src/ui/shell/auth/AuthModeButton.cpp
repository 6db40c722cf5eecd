/*
 * Draws one sign-in mode tab as a rounded label: the checked tab fills with the accent and white
 * text, the others with the sidebar colour, and a click only runs the given action.
 */
#include "ui/shell/auth/AuthModeButton.h"

#include "ui/style/WidgetTheme.h"
#include "ui/style/ZorvikFont.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int padX = 14;
constexpr int padY = 6;
constexpr qreal radius = 7;

} // namespace

AuthModeButton::AuthModeButton(const QString& label, bool active, std::function<void()> action,
                               QWidget* parent)
    : QAbstractButton(parent)
{
    setText(label);
    setCheckable(true);
    setChecked(active);
    // Reachable by Tab; a mouse click leaves the focus in the field being typed in.
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setFont(ZorvikFont::system(12.5, QFont::DemiBold));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The action is moved into the slot, and an empty std::function is skipped rather than called.
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action)
            action();
    });
}

QSize AuthModeButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    // Text width plus padX on each side, so a 60 px label gives an 88 px wide tab.
    return {metrics.horizontalAdvance(text()) + 2 * padX, metrics.height() + 2 * padY};
}

void AuthModeButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), radius, radius);
    const ZorvikTheme theme = widgetTheme(this);
    p.fillPath(shape, isChecked() ? theme.accent() : theme.bgSidebar());
    // The ring shows only with keyboard focus, since TabFocus means a click never gives the tab
    // focus.
    if (hasFocus()) {
        p.setPen(QPen(isChecked() ? QColor(Qt::white) : theme.accent(), 1.5));
        p.drawPath(shape);
    }
    p.setPen(isChecked() ? QColor(Qt::white) : theme.textSecondary());
    p.setFont(font());
    p.drawText(rect(), Qt::AlignCenter, text());
}
