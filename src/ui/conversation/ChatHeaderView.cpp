/*
 * Builds the 48-pixel bar over the message stream and keeps it in step with the store. The
 * constructor lays out the kind symbol, the elided title, the topic and four buttons in one row,
 * wires the buttons to the store, and reruns refresh whenever the active channel, active server,
 * server list or DM list changes. refresh remembers the channel and server flag it last drew, so a
 * repeated notice with equal values does nothing. recolor reads the store's right-panel mode to
 * tint the open panel's toggle in the accent colour; it runs after refresh, on every mode change
 * and on palette changes. elideTopic refits the topic to the label's width on each resize.
 */
#include "ui/conversation/ChatHeaderView.h"
#include "model/ZorvikText.h"

#include "ui/kit/ElidedLabel.h"
#include "ui/kit/SymbolView.h"

#include "ui/kit/SymbolButton.h"
#include "ui/style/WidgetTheme.h"
#include "ui/style/ZorvikFont.h"
#include "ui/style/ZorvikIcons.h"
#include "ui/style/ZorvikPalette.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>

namespace {

// The panel that closing pins or search falls back to: the member list while a server is active,
// otherwise no panel.
RightSidebarMode fallbackMode(const ZorvikStore& store)
{
    return store.activeServerId() ? RightSidebarMode::members : RightSidebarMode::none;
}

// Qt::PlainText makes any markup in a topic show as literal characters instead of being rendered.
QLabel* plainLabel(QWidget* parent, const QFont& font)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    return label;
}

} // namespace

ChatHeaderView::ChatHeaderView(ZorvikStore& store, QWidget* parent)
    : QWidget(parent), m_store(store), m_kind(new SymbolView(QStringLiteral("number"), QColor(), 16, this)),
      m_title(new ElidedLabel(1, this)), m_topic(plainLabel(this, ZorvikFont::system(12))),
      m_call(new SymbolButton(QStringLiteral("phone.fill"), 15, QStringLiteral("Sprachanruf starten"), this)),
      m_pins(
          new SymbolButton(QStringLiteral("pin.fill"), 15, QStringLiteral("Angepinnte Nachrichten"), this)),
      m_search(new SymbolButton(QStringLiteral("magnifyingglass"), 15, QStringLiteral("Suchen"), this)),
      m_members(
          new SymbolButton(QStringLiteral("person.2.fill"), 15, QStringLiteral("Mitgliederliste"), this))
{
    setFixedHeight(48);
    // A long name is cut with "…" instead of widening the stage.
    m_title->setFont(ZorvikFont::system(14.5, QFont::Bold));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 0, 16, 0);
    row->setSpacing(10);
    // With a zero minimum width and an Ignored horizontal policy the topic can shrink to any
    // width, and elideTopic then cuts its text to fit, so a long topic never pushes the buttons
    // off the bar.
    m_topic->setMinimumWidth(0);
    m_topic->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(m_kind);
    row->addWidget(m_title);
    row->addWidget(m_topic, 1);
    // Takes the room while there is no topic, so the title stays left and the toggles right.
    row->addStretch(0);
    row->addWidget(m_call);
    row->addWidget(m_pins);
    row->addWidget(m_search);
    row->addWidget(m_members);

    // Joins the voice room of the channel the bar last drew, not one read again from the store,
    // then switches the main area to the voice stage. refresh only shows this button for
    // conversations.
    connect(m_call, &QAbstractButton::clicked, this, [this] {
        if (!m_shownChannel)
            return;
        m_store.joinVoiceRoom(m_shownChannel->id);
        m_store.setMainArea(MainArea::voiceStage);
    });
    connect(m_pins, &QAbstractButton::clicked, this, [this] { togglePins(m_store); });
    connect(m_search, &QAbstractButton::clicked, this, [this] { toggleSearch(m_store); });
    connect(m_members, &QAbstractButton::clicked, this, [this] { toggleMembers(m_store); });

    // All four signals run refresh, which returns early when the shown channel and server flag are
    // unchanged.
    for (auto signal : {&ZorvikStore::activeChannelIdChanged, &ZorvikStore::activeServerIdChanged,
                        &ZorvikStore::serversChanged, &ZorvikStore::dmsChanged})
        connect(&store, signal, this, &ChatHeaderView::refresh);
    // Only the toggle colours depend on the right-panel mode, so a mode change needs a recolor and
    // not a full refresh.
    connect(&store, &ZorvikStore::rightModeChanged, this, &ChatHeaderView::recolor);
    refresh();
}

// Static so it can run against a store without a header. A second press closes pins to the
// fallback panel. Each opening reloads the active channel's pinned messages; with no active
// channel the panel opens and nothing is loaded.
void ChatHeaderView::togglePins(ZorvikStore& store)
{
    if (store.rightMode() == RightSidebarMode::pins) {
        store.setRightMode(fallbackMode(store));
        return;
    }
    store.setRightMode(RightSidebarMode::pins);
    if (const std::optional<ZorvikChannel> channel = store.activeChannel())
        store.loadPinnedMessages(channel->id);
}

// Pressing again while search is open goes to the fallback panel, so inside a server the member
// list comes back.
void ChatHeaderView::toggleSearch(ZorvikStore& store)
{
    store.setRightMode(store.rightMode() == RightSidebarMode::search ? fallbackMode(store)
                                                                     : RightSidebarMode::search);
}

// Closing goes straight to no panel, not to fallbackMode, because inside a server the fallback
// would be the member list again and the button could never close it.
void ChatHeaderView::toggleMembers(ZorvikStore& store)
{
    store.setRightMode(store.rightMode() == RightSidebarMode::members ? RightSidebarMode::none
                                                                      : RightSidebarMode::members);
}

QString ChatHeaderView::titleText() const
{
    return m_title->text();
}

QString ChatHeaderView::topicText() const
{
    // Gives the whole topic, not the elided text on the label. isVisible is also false while the
    // header or any ancestor is hidden, so the topic then reads as empty.
    return m_topic->isVisible() ? m_fullTopic : QString();
}

void ChatHeaderView::refresh()
{
    // The store notifies on equal assignments; only a different channel or server changes the bar.
    const std::optional<ZorvikChannel> channel = m_store.activeChannel();
    const bool server = m_store.activeServerId().has_value();
    // The comparison takes the whole channel value, so a renamed channel or a changed topic still
    // redraws the bar. The empty-title test lets the constructor's first call through even when
    // the store has no channel and no server, which matches the default remembered state.
    if (channel == m_shownChannel && server == m_shownServer && !m_title->text().isEmpty())
        return;
    m_shownChannel = channel;
    m_shownServer = server;
    // Placeholder state: a smaller DemiBold title and every other element hidden. m_fullTopic
    // keeps its old value, but topicText returns empty because the label is hidden.
    if (!channel) {
        m_kind->hide();
        m_title->setText(QStringLiteral("Kanal auswählen"));
        m_title->setFont(ZorvikFont::system(14, QFont::DemiBold));
        for (QWidget* w :
             {static_cast<QWidget*>(m_topic), static_cast<QWidget*>(m_call), static_cast<QWidget*>(m_pins),
              static_cast<QWidget*>(m_search), static_cast<QWidget*>(m_members)})
            w->hide();
        recolor();
        return;
    }
    // A channel without a server id is a conversation: it gets the "at" symbol and the call
    // button, while server channels get "number".
    const bool conversation = !channel->server_id.has_value();
    m_kind->setSymbol(conversation ? QStringLiteral("at") : QStringLiteral("number"));
    m_kind->show();
    // The font is set again because the placeholder branch may have switched it to the smaller
    // DemiBold one.
    m_title->setFont(ZorvikFont::system(14.5, QFont::Bold));
    m_title->setText(ZorvikText::oneLine(channel->name));
    m_fullTopic = channel->topic.value_or(QString());
    // The label is shown before eliding, and the text is fitted to whatever width the label has at
    // this moment.
    m_topic->setVisible(!m_fullTopic.isEmpty());
    elideTopic();
    m_call->setVisible(conversation);
    m_pins->show();
    m_search->show();
    // The members toggle exists only inside a server, which matches fallbackMode.
    m_members->setVisible(server);
    recolor();
}

void ChatHeaderView::recolor()
{
    const ZorvikTheme theme = widgetTheme(this);
    const RightSidebarMode mode = m_store.rightMode();
    m_kind->setColor(theme.textSecondary());
    // The placeholder title uses the secondary colour; a real channel name uses the primary one.
    ZorvikPalette::setTextColour(m_title, m_shownChannel ? theme.textPrimary() : theme.textSecondary());
    ZorvikPalette::setTextColour(m_topic, theme.textSecondary());
    m_call->setSymbolColor(theme.textPrimary());
    m_pins->setSymbolColor(mode == RightSidebarMode::pins ? theme.accent() : theme.textSecondary());
    m_search->setSymbolColor(mode == RightSidebarMode::search ? theme.accent() : theme.textSecondary());
    m_members->setSymbolColor(mode == RightSidebarMode::members ? theme.accent() : theme.textSecondary());
}

// Example: topic "a\nb" becomes "· a b", then is cut with "…" at the label's width. qMax keeps the
// width from going below zero.
void ChatHeaderView::elideTopic()
{
    if (m_fullTopic.isEmpty())
        return;
    // One line at most: line breaks become spaces, and what does not fit ends in an ellipsis.
    QString line = QStringLiteral("· ") + m_fullTopic;
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    m_topic->setText(
        QFontMetrics(m_topic->font()).elidedText(line, Qt::ElideRight, qMax(0, m_topic->width())));
}

void ChatHeaderView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Theme colours come from the widget, so a palette change must tint every element again.
    if (event->type() == QEvent::PaletteChange)
        recolor();
}

void ChatHeaderView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The bar's width changed, so the topic has to be cut again against its new room.
    elideTopic();
}
