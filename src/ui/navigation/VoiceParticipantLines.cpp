/*
 * Paints one indented line per voice-room participant: a coloured dot, the name elided to fit, and
 * a red muted mark at the right when muted. setParticipants stores the list and keeps the
 * accessible name, size hint and painting in step with it; lineRect and mutedMarkRect give where
 * each line and mark sit, and paintEvent draws from them.
 */
#include "ui/navigation/VoiceParticipantLines.h"

#include "model/ZorvikText.h"
#include "ui/kit/Shapes.h"
#include "ui/style/WidgetTheme.h"
#include "ui/style/ZorvikFont.h"
#include "ui/style/ZorvikIcons.h"
#include "ui/style/ZorvikSignalColors.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QtMath>

namespace {

constexpr qreal leading = 28;
constexpr qreal trailing = 8;
constexpr qreal spacing = 7;
constexpr qreal lineSpacing = 3;
constexpr qreal dot = 7;
constexpr qreal mutedPoints = 9.5;

QFont nameFont()
{
    return ZorvikFont::system(11.5);
}

} // namespace

VoiceParticipantLines::VoiceParticipantLines(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

bool VoiceParticipantLines::setParticipants(const QList<ZorvikVoiceParticipant>& participants)
{
    // isSharedWith catches a list handed back unchanged without comparing each participant; either
    // way nothing happens and false is returned.
    if (participants.isSharedWith(m_participants) || participants == m_participants)
        return false;
    // The height depends only on the count, so the layout is told only when that changes; a change
    // in who speaks or is muted just repaints.
    const bool resized = participants.size() != m_participants.size();
    m_participants = participants;
    syncAccessibleName();
    if (resized)
        updateGeometry();
    update();
    return true;
}

void VoiceParticipantLines::syncAccessibleName()
{
    // The people in the room are painted; a screen reader hears them, and who is muted, from here.
    QStringList people;
    for (const ZorvikVoiceParticipant& p : std::as_const(m_participants)) {
        // A blank or whitespace-only display name falls back to the username for the spoken text.
        const QString name = p.display_name.trimmed().isEmpty() ? p.username : p.display_name;
        people.append(p.muted ? name + QStringLiteral(", stumm") : name);
    }
    setAccessibleName(
        people.isEmpty() ? QString() : QStringLiteral("Im Sprachraum: ") + people.join(QStringLiteral("; ")));
}

QColor VoiceParticipantLines::dotColor(const ZorvikVoiceParticipant& participant)
{
    return participant.speaking ? ZorvikSignalColors::green()
                                : ZorvikSignalColors::ownColor(participant.banner_color);
}

qreal VoiceParticipantLines::lineHeight() const
{
    return qMax(QFontMetricsF(nameFont()).height(), dot);
}

QRectF VoiceParticipantLines::lineRect(qsizetype index) const
{
    const qreal h = lineHeight();
    // Lines stack at lineHeight plus 3; with a 14-pixel line, index 2 starts at y 34, and each
    // line is inset 28 on the left and 8 on the right.
    return {leading, index * (h + lineSpacing), width() - leading - trailing, h};
}

QRectF VoiceParticipantLines::mutedMarkRect(qsizetype index) const
{
    const QRectF line = lineRect(index);
    // The mark is a 12.5-pixel-wide box at the line's right end, as tall as the line.
    const qreal side = mutedPoints + 3;
    return {line.right() - side, line.top(), side, line.height()};
}

QSize VoiceParticipantLines::sizeHint() const
{
    const qsizetype n = m_participants.size();
    // Three participants with 14-pixel lines give 3 × 14 + 2 × 3 = 48; none gives 0.
    const qreal h = n == 0 ? 0 : n * lineHeight() + (n - 1) * lineSpacing;
    return {200, qCeil(h)};
}

QSize VoiceParticipantLines::minimumSizeHint() const
{
    return {0, sizeHint().height()};
}

void VoiceParticipantLines::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ZorvikTheme theme = widgetTheme(this);
    painter.setFont(nameFont());
    for (qsizetype i = 0; i < m_participants.size(); ++i) {
        const ZorvikVoiceParticipant& participant = m_participants[i];
        const QRectF line = lineRect(i);
        Shapes::paintDot(painter, QPointF(line.left() + dot / 2, line.center().y()), dot,
                         dotColor(participant));
        const QRectF mark = mutedMarkRect(i);
        const qreal nameLeft = line.left() + dot + spacing;
        // Only a muted participant's name stops short of the mark, 7 pixels before it.
        const qreal nameRight = participant.muted ? mark.left() - spacing : line.right();
        const QRectF nameBox(nameLeft, line.top(), qMax<qreal>(0, nameRight - nameLeft), line.height());
        painter.setPen(theme.textSecondary());
        painter.drawText(nameBox, Qt::AlignLeft | Qt::AlignVCenter,
                         painter.fontMetrics().elidedText(ZorvikText::oneLine(participant.display_name),
                                                          Qt::ElideRight, qFloor(nameBox.width())));
        if (participant.muted) {
            ZorvikIcons::paint(painter, mark, QStringLiteral("mic.slash.fill"), ZorvikSignalColors::red(),
                               mutedPoints);
            // The name font is set again so the next line's name is drawn in it even if painting
            // the symbol changed the painter's font.
            painter.setFont(nameFont());
        }
    }
}
