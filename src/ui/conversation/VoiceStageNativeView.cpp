/*
 * Builds the voice stage as a header row, a scrolling body of participant tiles and a control row,
 * stacked in one column. Three refresh methods, showHeader, showParticipants and showControls, are
 * each connected to the store signals they depend on. They also run once at the end of the
 * constructor, because signals only report later changes. showParticipants caches the last room id
 * and list and reuses tiles keyed by user id in m_tiles. Buttons and soundboard actions call
 * straight into the store.
 */
#include "ui/conversation/VoiceStageNativeView.h"

#include "ui/conversation/VoiceParticipantTile.h"
#include "ui/kit/AdaptiveGridLayout.h"
#include "ui/kit/DividerLine.h"
#include "ui/kit/ElidedLabel.h"
#include "ui/kit/KeyedWidgets.h"
#include "ui/kit/ScrollColumn.h"
#include "ui/kit/SymbolView.h"
#include "ui/kit/TintedButton.h"
#include "ui/style/ZorvikFont.h"
#include "ui/style/ZorvikSignalColors.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

namespace {

// Control buttons start elevated with a red tint. showToggle later switches them to prominent
// while their state is on.
TintedButton* controlButton(const QString& title, const QString& symbol, int padX)
{
    auto* button = new TintedButton(title, TintedButton::Style::elevated);
    button->setSymbol(symbol);
    button->setFont(ZorvikFont::system(13, QFont::Medium));
    button->setPadding(QMargins(padX, 8, padX, 8));
    button->setCornerRadius(9);
    button->setTint(ZorvikSignalColors::red());
    return button;
}

// A control that turns red with white text while its state is on.
void showToggle(TintedButton* button, bool on, const QString& onTitle, const QString& onSymbol,
                const QString& offTitle, const QString& offSymbol)
{
    button->setText(on ? onTitle : offTitle);
    button->setSymbol(on ? onSymbol : offSymbol);
    button->setStyle(on ? TintedButton::Style::prominent : TintedButton::Style::elevated);
    // The title and symbol change the button's size hint, so the layout has to recompute.
    button->updateGeometry();
}

} // namespace

// m_grid is constructed with m_gridHolder as its widget, so it lays out that holder.
VoiceStageNativeView::VoiceStageNativeView(ZorvikStore& store, QWidget* parent)
    : QWidget(parent), m_store(store), m_title(new ElidedLabel(1)),
      m_join(new TintedButton(QStringLiteral("Beitreten"), TintedButton::Style::prominent)),
      m_body(new ScrollColumn(QMargins(24, 0, 24, 0), 0)),
      m_empty(new QLabel(QStringLiteral("Noch niemand im Sprachraum."))), m_gridHolder(new QWidget),
      m_grid(new AdaptiveGridLayout(180, 240, 14, m_gridHolder)), m_controls(new QWidget),
      m_microphone(controlButton(QString(), QString(), 14)),
      m_output(controlButton(QString(), QString(), 14)),
      m_soundboard(new TintedButton(QStringLiteral("Soundboard"), TintedButton::Style::elevated)),
      m_soundboardMenu(new QMenu(this)),
      m_hangUp(controlButton(QStringLiteral("Trennen"), QStringLiteral("phone.down.fill"), 16))
{
    setObjectName(QStringLiteral("voiceStage"));

    auto* header = new QWidget;
    header->setFixedHeight(48);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(18, 0, 18, 0);
    headerRow->addWidget(
        new SymbolView(QStringLiteral("speaker.wave.2.fill"), ZorvikSignalColors::green(), 16));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(ZorvikFont::system(15, QFont::Bold));
    // A long room name is cut rather than pushing the join button out.
    headerRow->addWidget(m_title, 1);
    m_join->setObjectName(QStringLiteral("joinVoiceRoom"));
    m_join->setTint(ZorvikSignalColors::green());
    m_join->setFont(ZorvikFont::system(13, QFont::Medium));
    m_join->setPadding(QMargins(12, 5, 12, 5));
    headerRow->addWidget(m_join);

    // The room's people sit centred between the header and the controls; a crowded room scrolls.
    m_empty->setTextFormat(Qt::PlainText);
    m_empty->setForegroundRole(QPalette::PlaceholderText);
    m_empty->setFont(ZorvikFont::system(13));
    m_empty->setAlignment(Qt::AlignCenter);
    m_grid->setCentresFewItems(true);
    // Equal stretches above and below keep a short list or the empty label vertically centred in
    // the body.
    m_body->column()->addStretch(1);
    m_body->column()->addWidget(m_empty);
    m_body->column()->addWidget(m_gridHolder);
    m_body->column()->addStretch(1);

    m_microphone->setObjectName(QStringLiteral("voiceMicrophone"));
    m_output->setObjectName(QStringLiteral("voiceOutput"));
    m_hangUp->setObjectName(QStringLiteral("voiceHangUp"));
    // Hang-up is always prominent, unlike the two toggles.
    m_hangUp->setStyle(TintedButton::Style::prominent);
    m_soundboard->setObjectName(QStringLiteral("voiceSoundboard"));
    m_soundboard->setFont(ZorvikFont::system(13, QFont::Medium));
    m_soundboard->setPadding(QMargins(10, 8, 10, 8));
    m_soundboard->setCornerRadius(9);
    m_soundboard->setMenuIndicator(true);
    m_soundboard->setFixedWidth(120);
    // The menu is a window of its own; this lets it take the theme's palette from the stage.
    m_soundboardMenu->setAttribute(Qt::WA_WindowPropagation);
    // Each pair is a menu title and the cue id passed to sendSoundCue.
    const std::pair<QString, QString> cues[] = {{QStringLiteral("Klangimpuls"), QStringLiteral("chime")},
                                                {QStringLiteral("Gong"), QStringLiteral("gong")},
                                                {QStringLiteral("Applaus"), QStringLiteral("applause")}};
    for (const auto& entry : cues) {
        connect(m_soundboardMenu->addAction(entry.first), &QAction::triggered, this,
                [this, cue = entry.second] { m_store.sendSoundCue(cue); });
    }
    auto* controlRow = new QHBoxLayout(m_controls);
    controlRow->setContentsMargins(0, 0, 0, 22);
    controlRow->setSpacing(12);
    // Stretches on both ends centre the four controls.
    controlRow->addStretch(1);
    for (QWidget* control : {m_microphone, m_output, m_soundboard, m_hangUp})
        controlRow->addWidget(control);
    controlRow->addStretch(1);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(header);
    column->addWidget(new DividerLine);
    column->addSpacing(18);
    column->addWidget(m_body, 1);
    column->addSpacing(18);
    column->addWidget(m_controls);

    // stageId() is evaluated at click time, so the join targets whatever room is shown then.
    connect(m_join, &QAbstractButton::clicked, this, [this] { m_store.joinVoiceRoom(stageId()); });
    connect(m_microphone, &QAbstractButton::clicked, this, [this] { m_store.toggleMute(); });
    connect(m_output, &QAbstractButton::clicked, this, [this] { m_store.toggleDeafen(); });
    connect(m_soundboard, &QAbstractButton::clicked, this, [this] {
        // Pops the menu 4 points below the button's left bottom corner.
        m_soundboardMenu->popup(m_soundboard->mapToGlobal(QPoint(0, m_soundboard->height() + 4)));
    });
    connect(m_hangUp, &QAbstractButton::clicked, this, [this] { m_store.leaveVoiceRoom(); });

    // The header shows the active channel's name, so server and DM list changes can rename it.
    for (auto signal : {&ZorvikStore::activeChannelIdChanged, &ZorvikStore::connectedVoiceChannelIdChanged,
                        &ZorvikStore::serversChanged, &ZorvikStore::dmsChanged})
        connect(&store, signal, this, &VoiceStageNativeView::showHeader);
    for (auto signal : {&ZorvikStore::activeChannelIdChanged, &ZorvikStore::connectedVoiceChannelIdChanged,
                        &ZorvikStore::voiceRoomsChanged})
        connect(&store, signal, this, &VoiceStageNativeView::showParticipants);
    for (auto signal : {&ZorvikStore::connectedVoiceChannelIdChanged, &ZorvikStore::isMutedChanged,
                        &ZorvikStore::isDeafenedChanged})
        connect(&store, signal, this, &VoiceStageNativeView::showControls);
    // Fills every part once, since the connected signals only fire on later changes.
    showHeader();
    showParticipants();
    showControls();
}

QString VoiceStageNativeView::stageId() const
{
    // The open channel wins over the joined room. Active "a" with connected "b" gives "a", and
    // neither gives an empty string.
    if (m_store.activeChannelId())
        return *m_store.activeChannelId();
    return m_store.connectedVoiceChannelId().value_or(QString());
}

void VoiceStageNativeView::showHeader()
{
    const std::optional<ZorvikChannel> channel = m_store.activeChannel();
    // Without an active channel the title falls back to "Sprachraum".
    const QString title = channel ? channel->name : QStringLiteral("Sprachraum");
    if (m_title->text() != title)
        m_title->setText(title);
    const QString id = stageId();
    const std::optional<QString>& connected = m_store.connectedVoiceChannelId();
    // Join appears for a named room that is not the connected one. Viewing "a" while connected to
    // "b" shows it; viewing "b" hides it.
    m_join->setVisible(!id.isEmpty() && (!connected || *connected != id));
}

void VoiceStageNativeView::showParticipants()
{
    const QString id = stageId();
    // An unknown or empty id yields an empty list through value().
    const QList<ZorvikVoiceParticipant> participants = m_store.voiceRooms().value(id);
    // Most changes are one person's speaking flag: the same tiles stay, and only that one repaints.
    if (m_built && id == m_shownStageId && participants == m_shown)
        return;
    m_built = true;
    m_shownStageId = id;
    m_shown = participants;
    // Tiles are matched by user_id. A known user's tile gets setParticipant, so its animation
    // continues; a new user gets a tile parented to the grid holder.
    const QList<VoiceParticipantTile*> tiles = KeyedWidgets::reuse(
        m_tiles, participants, [](const ZorvikVoiceParticipant& p) { return p.user_id; },
        [this](const ZorvikVoiceParticipant& p) { return new VoiceParticipantTile(p, m_gridHolder); },
        [](VoiceParticipantTile* tile, const ZorvikVoiceParticipant& p) { tile->setParticipant(p); });
    // Places the tiles into the grid in room order, starting at index 0.
    KeyedWidgets::placeInOrder(m_grid, 0, tiles);
    // Exactly one of the empty label and the grid is visible.
    m_empty->setVisible(participants.isEmpty());
    m_gridHolder->setVisible(!participants.isEmpty());
}

void VoiceStageNativeView::showControls()
{
    // The controls follow the connection to any room, not necessarily the one on stage.
    m_controls->setVisible(m_store.connectedVoiceChannelId().has_value());
    showToggle(m_microphone, m_store.isMuted(), QStringLiteral("Stumm"), QStringLiteral("mic.slash.fill"),
               QStringLiteral("Mikrofon"), QStringLiteral("mic.fill"));
    showToggle(m_output, m_store.isDeafened(), QStringLiteral("Ton aus"),
               QStringLiteral("speaker.slash.fill"), QStringLiteral("Ton aktiv"),
               QStringLiteral("headphones"));
}

QList<VoiceParticipantTile*> VoiceStageNativeView::tiles() const
{
    QList<VoiceParticipantTile*> out;
    // Walks the grid rather than m_tiles, so the result is in layout order, and hidden tiles are
    // skipped.
    for (int i = 0; i < m_grid->count(); ++i) {
        if (auto* tile = qobject_cast<VoiceParticipantTile*>(m_grid->itemAt(i)->widget());
            tile && !tile->isHidden())
            out.append(tile);
    }
    return out;
}
