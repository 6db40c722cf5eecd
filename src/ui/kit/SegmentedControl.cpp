#include "ui/kit/SegmentedControl.h"

#include "ui/kit/PlainButton.h"
#include "ui/kit/Shapes.h"
#include "ui/style/WidgetTheme.h"
#include "ui/style/ZorvikFont.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>

namespace {

constexpr int inset = 2;
constexpr qreal trackRadius = 7;
constexpr qreal segmentRadius = 5.5;
constexpr int padX = 14;
constexpr int padY = 4;

// One choice; the control draws the track behind it.
class Segment : public PlainButton
{
public:
    Segment(const QString& title, QWidget* parent) : PlainButton(parent)
    {
        setText(title);
        setCheckable(true);
        setAutoExclusive(true);
        setFocusPolicy(Qt::StrongFocus);
        setFont(ZorvikFont::system(12.5, QFont::DemiBold));
    }

    QSize sizeHint() const override
    {
        const QFontMetrics metrics(font());
        return {metrics.horizontalAdvance(text()) + 2 * padX, metrics.height() + 2 * padY};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const ZorvikTheme theme = widgetTheme(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF face = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        if (isChecked()) {
            const QPainterPath shape = Shapes::continuousRoundedRect(face, segmentRadius);
            p.fillPath(shape, theme.isLight() ? QColor(Qt::white) : withAlpha(theme.textPrimary(), 0.17));
            p.setPen(QPen(theme.isLight() ? withAlpha(Qt::black, 0.12) : withAlpha(Qt::white, 0.10), 1));
            p.drawPath(shape);
        } else if (isHovered() || isDown()) {
            Shapes::fillContinuousRoundedRect(p, face, segmentRadius, hoverTint());
        }
        paintFocusRing(p, Shapes::continuousRoundedRect(face.adjusted(0.5, 0.5, -0.5, -0.5), segmentRadius));
        p.setPen(isChecked() ? theme.textPrimary() : theme.textSecondary());
        p.setFont(font());
        p.drawText(rect(), Qt::AlignCenter, text());
    }
};

} // namespace

SegmentedControl::SegmentedControl(QWidget* parent) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(inset, inset, inset, inset);
    row->setSpacing(inset);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void SegmentedControl::addSegment(const QString& title, const QString& tag)
{
    auto* button = new Segment(title, this);
    button->setChecked(m_segments.isEmpty());
    static_cast<QHBoxLayout*>(layout())->addWidget(button, 1);
    m_segments.append({button, tag});
    connect(button, &QAbstractButton::toggled, this, [this, tag](bool checked) {
        if (checked)
            Q_EMIT currentTagChanged(tag);
    });
}

QString SegmentedControl::currentTag() const
{
    for (const Entry& entry : m_segments) {
        if (entry.button->isChecked())
            return entry.tag;
    }
    return {};
}

void SegmentedControl::setCurrentTag(const QString& tag)
{
    if (QAbstractButton* button = segment(tag))
        button->setChecked(true);
}

QAbstractButton* SegmentedControl::segment(const QString& tag) const
{
    for (const Entry& entry : m_segments) {
        if (entry.tag == tag)
            return entry.button;
    }
    return nullptr;
}

void SegmentedControl::paintEvent(QPaintEvent*)
{
    const ZorvikTheme theme = widgetTheme(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPainterPath track =
        Shapes::continuousRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), trackRadius);
    p.fillPath(track, withAlpha(theme.textPrimary(), theme.isLight() ? 0.06 : 0.07));
    p.setPen(QPen(theme.border(), 1));
    p.drawPath(track);
}
