#include "ui/shell/auth/AuthCard.h"

#include "ui/kit/OutlinedPlate.h"

namespace {

constexpr qreal cardRadius = 16;

} // namespace

AuthCard::AuthCard(ZorvikTheme theme, QWidget* parent) : QWidget(parent), m_theme(theme) {}

void AuthCard::setTheme(ZorvikTheme theme)
{
    m_theme = theme;
    update();
}

void AuthCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paintOutlinedPlate(p, rect(), cardRadius, m_theme.bgElevated(), m_theme.border());
}
