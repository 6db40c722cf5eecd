/*
 * Shows the current voice connection: a green dot, a painted title and place line, and two
 * buttons, one opening the voice stage and one leaving the room. syncPlace turns the connected
 * channel id into a place text by searching the store's servers, remembering where it was found so
 * later calls check that spot first, and falling back to conversations and then a fixed word.
 * Nothing here listens to the store, so its owner calls syncPlace when things change.
 */
#include "ui/navigation/VoiceConnectionView.h"

#include "model/ZorvikText.h"
#include "ui/kit/Shapes.h"
#include "ui/kit/SymbolButton.h"
#include "ui/style/WidgetTheme.h"
#include "ui/style/ZorvikFont.h"
#include "ui/style/ZorvikSignalColors.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QtMath>

namespace {

constexpr int padX = 12;
constexpr int padY = 8;
constexpr int spacing = 8;
constexpr qreal dot = 8;
constexpr qreal backgroundOpacity = 0.75;

QFont titleFont()
{
    return ZorvikFont::system(11.5, QFont::Bold);
}

QFont placeFont()
{
    return ZorvikFont::system(11);
}

} // namespace

VoiceConnectionView::VoiceConnectionView(ZorvikStore& store, QWidget* parent)
    : QWidget(parent), m_store(store),
      m_stageButton(
          new SymbolButton(QStringLiteral("waveform"), 12, QStringLiteral("Zur Sprachbühne"), this)),
      m_leaveButton(
          new SymbolButton(QStringLiteral("phone.down.fill"), 12, QStringLiteral("Verbindung trennen"), this))
{
    setObjectName(QStringLiteral("voiceConnection"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    for (SymbolButton* button : {m_stageButton, m_leaveButton})
        button->setFixedSize(SymbolButton::rowSide, SymbolButton::rowSide);
    // The hang-up button is always drawn in the fixed red; the stage button keeps the tone it was
    // built with.
    m_leaveButton->setSymbol(QStringLiteral("phone.down.fill"), SymbolButton::Tone::fixed,
                             ZorvikSignalColors::red());

    connect(m_stageButton, &QAbstractButton::clicked, this, [this] {
        // The stage shows the open channel, so that is set first.
        m_store.setActiveChannelId(m_store.connectedVoiceChannelId());
        m_store.setMainArea(MainArea::voiceStage);
    });
    connect(m_leaveButton, &QAbstractButton::clicked, this, [this] { m_store.leaveVoiceRoom(); });
    syncPlace();
}

// Scans servers in order and each server's channels in order, returning the indices of the first
// channel with that id, or nothing.
std::optional<VoiceConnectionView::Position> VoiceConnectionView::locate(const QList<ZorvikServer>& servers,
                                                                         const QString& channelId)
{
    for (qsizetype s = 0; s < servers.size(); ++s) {
        const QList<ZorvikChannel>& channels = servers[s].channels;
        for (qsizetype c = 0; c < channels.size(); ++c) {
            if (channels[c].id == channelId)
                return Position{s, c};
        }
    }
    return std::nullopt;
}

QString VoiceConnectionView::placeText(const QList<ZorvikServer>& servers, const QList<ZorvikDm>& dms,
                                       const QString& channelId)
{
    if (const std::optional<Position> found = locate(servers, channelId)) {
        const ZorvikServer& server = servers[found->server];
        return server.name + QStringLiteral(" / ") + server.channels[found->channel].name;
    }
    // A direct conversation with that id gives its name; with no match at all the text is the
    // fixed fallback.
    for (const ZorvikDm& dm : dms) {
        if (dm.id == channelId)
            return dm.name;
    }
    return QStringLiteral("Aktiv");
}

void VoiceConnectionView::syncPlace()
{
    const std::optional<QString>& connected = m_store.connectedVoiceChannelId();
    // When not connected, the last place text and accessible name stay as they were.
    if (!connected)
        return;
    const QList<ZorvikServer>& servers = m_store.servers();
    // Realtime events change counts, not channels: the room is looked for where it was last found
    // before all servers are searched (ids are unique, so the first match is that one).
    const bool stillThere = m_found && m_found->server < servers.size() &&
                            m_found->channel < servers[m_found->server].channels.size() &&
                            servers[m_found->server].channels[m_found->channel].id == *connected;
    // The bounds checks matter because the server list may have shrunk since the last call: a
    // remembered position {2, 5} is dropped when there are now two servers, and locate runs again.
    if (!stillThere)
        m_found = locate(servers, *connected);
    // A found position builds the same "Server / Kanal" text as placeText; only a miss pays for
    // placeText's second full search and the conversation lookup.
    const QString place = m_found ? servers[m_found->server].name + QStringLiteral(" / ") +
                                        servers[m_found->server].channels[m_found->channel].name
                                  : placeText(servers, m_store.dms(), *connected);
    // Unchanged text means no new accessible name and no repaint.
    if (place == m_place)
        return;
    m_place = place;
    // The title and the place are painted; a screen reader finds them on the panel.
    setAccessibleName(QStringLiteral("Sprachverbindung, ") + place);
    update();
}

QSize VoiceConnectionView::sizeHint() const
{
    const qreal text = QFontMetricsF(titleFont()).height() + 1 + QFontMetricsF(placeFont()).height();
    // The height covers the taller of the two text lines with their 1-pixel gap or a button, plus
    // 8 above and below.
    return {246, qCeil(qMax<qreal>(text, SymbolButton::rowSide) + 2 * padY)};
}

QSize VoiceConnectionView::minimumSizeHint() const
{
    return {0, sizeHint().height()};
}

void VoiceConnectionView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int y = (height() - SymbolButton::rowSide) / 2;
    m_leaveButton->move(width() - padX - SymbolButton::rowSide, y);
    // Leave sits 12 from the right edge, stage 8 to its left; painting reads the stage button's x,
    // so the text width depends on this having run.
    m_stageButton->move(m_leaveButton->x() - spacing - SymbolButton::rowSide, y);
}

void VoiceConnectionView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ZorvikTheme theme = widgetTheme(this);
    QColor background = theme.bgElevated();
    background.setAlphaF(float(backgroundOpacity));
    painter.fillRect(rect(), background);

    Shapes::paintDot(painter, QPointF(padX + dot / 2, height() / 2.0), dot, ZorvikSignalColors::green());

    const QFontMetricsF titleMetrics(titleFont());
    const QFontMetricsF placeMetrics(placeFont());
    // Text starts at x 28: 12 padding, the 8-pixel dot, 8 spacing.
    const qreal left = padX + dot + spacing;
    const qreal textWidth = qMax<qreal>(0, m_stageButton->x() - spacing - left);
    qreal y = (height() - titleMetrics.height() - 1 - placeMetrics.height()) / 2;
    painter.setFont(titleFont());
    painter.setPen(ZorvikSignalColors::green());
    painter.drawText(QRectF(left, y, textWidth, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     titleMetrics.elidedText(QStringLiteral("Sprachverbindung"), Qt::ElideRight, textWidth));
    y += titleMetrics.height() + 1;
    painter.setFont(placeFont());
    painter.setPen(theme.textSecondary());
    painter.drawText(QRectF(left, y, textWidth, placeMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     placeMetrics.elidedText(ZorvikText::oneLine(m_place), Qt::ElideRight, textWidth));
}
