/*
 * Paints the card as a rounded outlined plate whose fill and border follow the theme read from its
 * palette.
 */
#include "ui/shell/auth/AuthCard.h"

#include "ui/kit/OutlinedPlate.h"
#include "ui/style/WidgetTheme.h"

namespace {

constexpr qreal cardRadius = 16;

} // namespace

void AuthCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const ZorvikTheme theme = widgetTheme(this);
    paintOutlinedPlate(p, rect(), cardRadius, theme.bgElevated(), theme.border());
}
