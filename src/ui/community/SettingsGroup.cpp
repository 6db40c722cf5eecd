/*
 * Builds a settings group as a title label stacked over a body widget whose box layout, a column
 * or a row as chosen, receives the content. The group itself paints the outlined plate behind the
 * body's rectangle, and it re-colours the title whenever the palette changes.
 */
#include "ui/community/SettingsGroup.h"

#include "ui/kit/OutlinedPlate.h"
#include "ui/style/WidgetTheme.h"
#include "ui/style/ZorvikFont.h"
#include "ui/style/ZorvikPalette.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int contentPadding = 12;
constexpr qreal plateRadius = 9;

} // namespace

SettingsGroup::SettingsGroup(const QString& title, Direction direction, QWidget* parent)
    : QWidget(parent), m_title(new QLabel(title, this)), m_body(new QWidget(this))
{
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(ZorvikFont::system(12, QFont::DemiBold));
    if (direction == Direction::column) {
        m_content = new QVBoxLayout(m_body);
        m_content->setSpacing(10);
    } else {
        m_content = new QHBoxLayout(m_body);
        m_content->setSpacing(10);
    }
    // The padding keeps the content inside the plate's outline, which is drawn along the body's
    // edges.
    m_content->setContentsMargins(contentPadding, contentPadding, contentPadding, contentPadding);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(m_title);
    layout->addWidget(m_body);
    applyTheme();
}

void SettingsGroup::paintEvent(QPaintEvent*)
{
    const ZorvikTheme theme = widgetTheme(this);
    QPainter p(this);
    // Only the body's rectangle gets a plate; the title above it stays on the bare background.
    paintOutlinedPlate(p, m_body->geometry(), plateRadius, theme.bgSidebar(), theme.border());
}

void SettingsGroup::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyTheme();
}

void SettingsGroup::applyTheme()
{
    ZorvikPalette::setTextColour(m_title, widgetTheme(this).textSecondary());
    update();
}
