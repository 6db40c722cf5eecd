/*
 * Builds a row of checkable Segment buttons in one of two looks. Segments are auto-exclusive
 * siblings, so checking one unchecks the rest, and each segment that becomes checked emits
 * currentTagChanged with its tag. In the track look the control paints the rounded track and the
 * segments stretch across it. In the tabs look the control paints nothing and each fixed-size
 * segment paints its own tab. Tags are stored beside their buttons in m_segments and found by
 * linear search.
 */
#include "ui/kit/SegmentedControl.h"

#include "ui/kit/PlainButton.h"
#include "ui/kit/Shapes.h"
#include "ui/style/WidgetTheme.h"
#include "ui/style/ZorvikFont.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>

namespace {

// inset is both the margin around the segments and the gap between them in the track look; padX
// and padY pad a segment's title.
constexpr int inset = 2;
constexpr qreal trackRadius = 7;
constexpr qreal segmentRadius = 5.5;
constexpr int padX = 14;
constexpr int padY = 4;
// The tabs look: filled tabs side by side, the chosen one in the accent colour.
constexpr int tabSpacing = 6;
constexpr int tabPadY = 6;
constexpr qreal tabRadius = 7;

// One choice; the track look has the control draw the track behind it.
class Segment : public PlainButton
{
public:
    Segment(const QString& title, SegmentedControl::Look look, QWidget* parent)
        : PlainButton(parent), m_look(look)
    {
        setText(title);
        setCheckable(true);
        setAutoExclusive(true);
        // Tabs leave the focus in the field being typed in when clicked.
        if (look == SegmentedControl::Look::track)
            setFocusPolicy(Qt::StrongFocus);
        setFont(ZorvikFont::system(12.5, QFont::DemiBold));
        if (look == SegmentedControl::Look::tabs)
            setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        const QFontMetrics metrics(font());
        const int vertical = m_look == SegmentedControl::Look::tabs ? tabPadY : padY;
        // A title 60 wide with a font 16 high gives 88x24 in the track look and 88x28 as a tab.
        return {metrics.horizontalAdvance(text()) + 2 * padX, metrics.height() + 2 * vertical};
    }
    // The minimum equals the hint, so the title is never squeezed.
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (m_look == SegmentedControl::Look::tabs) {
            paintTab();
            return;
        }
        const ZorvikTheme theme = widgetTheme(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Half a pixel inwards, so the 1-wide outline falls on whole pixels.
        const QRectF face = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        if (isChecked()) {
            const QPainterPath shape = Shapes::continuousRoundedRect(face, segmentRadius);
            // A checked segment is white in light themes and a wash of the text colour in dark
            // ones, edged faintly.
            p.fillPath(shape, theme.isLight() ? QColor(Qt::white) : withAlpha(theme.textPrimary(), 0.17));
            p.setPen(QPen(theme.isLight() ? withAlpha(Qt::black, 0.12) : withAlpha(Qt::white, 0.10), 1));
            p.drawPath(shape);
        } else if (isHovered() || isDown()) {
            Shapes::fillContinuousRoundedRect(p, face, segmentRadius, hoverTint());
        }
        // The ring is inset half a pixel further, inside the face.
        paintFocusRing(p, Shapes::continuousRoundedRect(face.adjusted(0.5, 0.5, -0.5, -0.5), segmentRadius));
        p.setPen(isChecked() ? theme.textPrimary() : theme.textSecondary());
        p.setFont(font());
        p.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    void paintTab()
    {
        const ZorvikTheme theme = widgetTheme(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QPainterPath shape = Shapes::continuousRoundedRect(QRectF(rect()), tabRadius);
        // The hover tint is laid over the fill, so it also shades the accent of a chosen tab.
        p.fillPath(shape, isChecked() ? theme.accent() : theme.bgSidebar());
        if (isHovered() || isDown())
            p.fillPath(shape, hoverTint());
        const QColor ink = isChecked() ? QColor(Qt::white) : theme.textSecondary();
        // A chosen tab's ring takes its white ink; other tabs use the accent.
        paintFocusRing(p, Shapes::continuousRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), tabRadius),
                       isChecked() ? ink : QColor());
        p.setPen(ink);
        p.setFont(font());
        p.drawText(rect(), Qt::AlignCenter, text());
    }

    SegmentedControl::Look m_look;
};

} // namespace

SegmentedControl::SegmentedControl(QWidget* parent, Look look) : QWidget(parent), m_look(look)
{
    auto* row = new QHBoxLayout(this);
    if (look == Look::tabs) {
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(tabSpacing);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    } else {
        row->setContentsMargins(inset, inset, inset, inset);
        row->setSpacing(inset);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
}

void SegmentedControl::addSegment(const QString& title, const QString& tag)
{
    auto* button = new Segment(title, m_look, this);
    // setChecked runs before the connect below, so checking the first segment emits no
    // currentTagChanged.
    button->setChecked(m_segments.isEmpty());
    // Stretch 1 shares the track's width equally among segments; tabs keep their hinted width. The
    // cast relies on the row the constructor installed.
    static_cast<QHBoxLayout*>(layout())->addWidget(button, m_look == Look::track ? 1 : 0);
    m_segments.append({button, tag});
    // Only gaining the check emits, so a change of choice signals once and not again for the
    // segment that lost it.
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
    // Empty when no segment is checked, as before any is added.
    return {};
}

void SegmentedControl::setCurrentTag(const QString& tag)
{
    // An unknown tag is ignored, and the choice stays.
    if (QAbstractButton* button = segment(tag))
        button->setChecked(true);
}

QAbstractButton* SegmentedControl::segment(const QString& tag) const
{
    // A repeated tag finds the first segment that carries it.
    for (const Entry& entry : m_segments) {
        if (entry.tag == tag)
            return entry.button;
    }
    return nullptr;
}

void SegmentedControl::paintEvent(QPaintEvent*)
{
    // Tabs have no track; the segments paint everything.
    if (m_look == Look::tabs)
        return;
    const ZorvikTheme theme = widgetTheme(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPainterPath track =
        Shapes::continuousRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), trackRadius);
    // The track is a faint wash of the text colour: alpha 0.06 in light themes, 0.07 in dark ones.
    p.fillPath(track, withAlpha(theme.textPrimary(), theme.isLight() ? 0.06 : 0.07));
    p.setPen(QPen(theme.border(), 1));
    p.drawPath(track);
}
