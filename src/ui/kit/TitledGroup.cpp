/*
 * Builds a titled group as a vertical column with no outer margins and 6 px spacing: a plain-text
 * heading label over a private Plate widget. The Plate reads the widget theme on every paint and
 * draws an outlined rounded plate in one of two fills. The heading's colour is set by applyTheme
 * in the constructor and again on each palette change.
 */
#include "ui/kit/TitledGroup.h"

#include "ui/kit/OutlinedPlate.h"
#include "ui/style/WidgetTheme.h"
#include "ui/style/ZorvikFont.h"
#include "ui/style/ZorvikPalette.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr qreal plateRadius = 9;

class Plate : public QWidget
{
public:
    // The fill is chosen at construction and never changes.
    Plate(TitledGroup::Fill fill, QWidget* parent) : QWidget(parent), m_fill(fill) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        const ZorvikTheme theme = widgetTheme(this);
        // The wash is the primary text colour at 3.5% alpha on light themes and 4% on dark ones.
        const QColor fill = m_fill == TitledGroup::Fill::sidebar
                                ? theme.bgSidebar()
                                : withAlpha(theme.textPrimary(), theme.isLight() ? 0.035 : 0.04);
        QPainter p(this);
        paintOutlinedPlate(p, rect(), plateRadius, fill, theme.border());
    }

private:
    TitledGroup::Fill m_fill;
};

} // namespace

TitledGroup::TitledGroup(const QString& title, QWidget* parent, Fill fill)
    : QWidget(parent), m_title(new QLabel(title, this)), m_plate(new Plate(fill, this))
{
    // PlainText stops markup in a title from being read as rich text.
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(ZorvikFont::system(12, QFont::DemiBold));
    // Screen readers announce the plate's content under the visible heading.
    m_plate->setAccessibleName(title);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(m_title);
    column->addWidget(m_plate);
    // Sets the heading colour once now; after this, only a PaletteChange reapplies it.
    applyTheme();
}

QString TitledGroup::title() const
{
    return m_title->text();
}

void TitledGroup::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyTheme();
}

void TitledGroup::applyTheme()
{
    ZorvikPalette::setTextColour(m_title, widgetTheme(this).textSecondary());
}
