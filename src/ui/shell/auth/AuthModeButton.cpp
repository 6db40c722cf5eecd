#include "ui/shell/auth/AuthModeButton.h"

#include "ui/style/ZorvikFont.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int padX = 14;
constexpr int padY = 6;
constexpr qreal radius = 7;

} // namespace

AuthModeButton::AuthModeButton(const QString& label, bool active, ZorvikTheme theme,
                               std::function<void()> action, QWidget* parent)
    : QAbstractButton(parent), m_active(active), m_theme(theme)
{
    setText(label);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setFont(ZorvikFont::system(12.5, QFont::DemiBold));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action)
            action();
    });
}

void AuthModeButton::setActive(bool active)
{
    m_active = active;
    update();
}

void AuthModeButton::setTheme(ZorvikTheme theme)
{
    m_theme = theme;
    update();
}

QSize AuthModeButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(text()) + 2 * padX, metrics.height() + 2 * padY};
}

void AuthModeButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), radius, radius);
    p.fillPath(shape, m_active ? m_theme.accent() : m_theme.bgSidebar());
    p.setPen(m_active ? QColor(Qt::white) : m_theme.textSecondary());
    p.setFont(font());
    p.drawText(rect(), Qt::AlignCenter, text());
}
