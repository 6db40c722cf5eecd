#include "ui/kit/TitledGroup.h"

#include "ui/kit/Shapes.h"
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
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        const ZorvikTheme theme = widgetTheme(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QPainterPath shape =
            Shapes::continuousRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), plateRadius);
        QColor fill = theme.textPrimary();
        fill.setAlphaF(theme.isLight() ? 0.035 : 0.04);
        p.fillPath(shape, fill);
        p.setPen(QPen(theme.border(), 1));
        p.drawPath(shape);
    }
};

} // namespace

TitledGroup::TitledGroup(const QString& title, QWidget* parent)
    : QWidget(parent), m_title(new QLabel(title, this)), m_plate(new Plate(this))
{
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(ZorvikFont::system(12, QFont::DemiBold));
    // Screen readers announce the plate's content under the visible heading.
    m_plate->setAccessibleName(title);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(m_title);
    column->addWidget(m_plate);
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
