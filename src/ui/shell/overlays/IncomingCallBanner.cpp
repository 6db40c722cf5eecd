/*
 * Builds the floating incoming-call card: a phone symbol, a wrapping title and accept and decline
 * buttons in one row. refresh follows the store's incoming-call fields, resizing the card and
 * showing it only while a channel id is set. accept and decline act on the remembered channel id
 * rather than reading the store again. Text colours are applied again whenever the palette
 * changes.
 */
#include "ui/shell/overlays/IncomingCallBanner.h"

#include "core/ZorvikStore.h"
#include "ui/kit/SymbolView.h"
#include "ui/kit/TintedButton.h"
#include "ui/kit/WrappingLabel.h"
#include "ui/style/WidgetTheme.h"
#include "ui/style/ZorvikFont.h"
#include "ui/style/ZorvikIcons.h"
#include "ui/style/ZorvikPalette.h"
#include "ui/style/ZorvikSignalColors.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>

namespace {

// The card's shape: rounded corners, a soft shadow pushed down by 6 px and inner padding around
// the row.
FloatingCard::Look bannerLook()
{
    FloatingCard::Look look;
    look.cornerRadius = 12;
    look.shadowOpacity = 0.35;
    look.shadowBlur = 14;
    look.shadowOffsetY = 6;
    look.padding = QMargins(18, 12, 18, 12);
    return look;
}

} // namespace

IncomingCallBanner::IncomingCallBanner(ZorvikStore& store, QWidget* parent)
    : FloatingCard(bannerLook(), parent), m_store(store),
      m_symbol(new SymbolView(QStringLiteral("phone.down.waves.left.and.right"), ZorvikSignalColors::green(),
                              18, this)),
      m_title(new WrappingLabel(this)),
      m_accept(new TintedButton(QStringLiteral("Annehmen"), TintedButton::Style::prominent, this)),
      m_decline(new TintedButton(QStringLiteral("Ablehnen"), TintedButton::Style::bordered, this))
{
    setObjectName(QStringLiteral("incomingCallBanner"));
    m_title->setObjectName(QStringLiteral("incomingCallTitle"));
    m_accept->setObjectName(QStringLiteral("acceptCallButton"));
    m_decline->setObjectName(QStringLiteral("declineCallButton"));

    m_title->setFont(ZorvikFont::system(13, QFont::DemiBold)); // a long title wraps beside the buttons
    for (TintedButton* button : {m_accept, m_decline}) {
        button->setFont(ZorvikFont::system(13, QFont::Normal));
        // The buttons take no focus, so answering a call by mouse leaves the keyboard where it
        // was.
        button->setFocusPolicy(Qt::NoFocus);
    }
    m_accept->setTint(ZorvikSignalColors::green());
    m_accept->setPadding(QMargins(12, 4, 12, 4));
    m_decline->setPadding(QMargins(12, 3, 12, 3));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    row->addWidget(m_symbol, 0, Qt::AlignVCenter);
    row->addWidget(m_title, 1, Qt::AlignVCenter);
    row->addWidget(m_accept, 0, Qt::AlignVCenter);
    row->addWidget(m_decline, 0, Qt::AlignVCenter);

    connect(m_accept, &QAbstractButton::clicked, this, &IncomingCallBanner::accept);
    connect(m_decline, &QAbstractButton::clicked, this, &IncomingCallBanner::decline);
    connect(&m_store, &ZorvikStore::incomingCallChannelIdChanged, this, &IncomingCallBanner::refresh);
    connect(&m_store, &ZorvikStore::incomingCallTitleChanged, this, &IncomingCallBanner::refresh);
    applyColors();
    refresh();
}

void IncomingCallBanner::refresh()
{
    const std::optional<QString>& channelId = m_store.incomingCallChannelId();
    // When the call goes away the last id is kept, so a click before the card hides still acts on
    // that channel.
    if (channelId)
        m_channelId = *channelId;
    m_title->setText(m_store.incomingCallTitle());
    // The root view connects to the same store signals after this banner, so it places the card
    // only once the new title and size are set.
    adjustSize();
    setVisible(channelId.has_value());
}

void IncomingCallBanner::changeEvent(QEvent* event)
{
    FloatingCard::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColors();
}

void IncomingCallBanner::applyColors()
{
    const ZorvikTheme theme = widgetTheme(this);
    ZorvikPalette::setTextColour(m_title, theme.textPrimary());
}

void IncomingCallBanner::accept()
{
    // A local copy keeps one id for all three store calls, even if one of them triggers refresh.
    const QString channelId = m_channelId;
    m_store.joinVoiceRoom(channelId);
    m_store.setMainArea(MainArea::voiceStage);
    m_store.setActiveChannelId(channelId);
}

void IncomingCallBanner::decline()
{
    const QString channelId = m_channelId;
    m_store.sendWs(QJsonObject{{QStringLiteral("type"), QStringLiteral("call_decline")},
                               {QStringLiteral("channel_id"), channelId}});
    // Clearing the incoming call makes refresh hide the banner.
    m_store.setIncomingCallChannelId(std::nullopt);
}
