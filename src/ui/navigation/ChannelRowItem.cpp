/*
 * Stacks a channel's row button over a participant list that starts hidden. It forwards unread and
 * active state to the button, and keeps its own copy of the channel record to hand to the store on
 * click.
 */
#include "ui/navigation/ChannelRowItem.h"

#include "ui/navigation/ChannelRowButton.h"
#include "ui/navigation/VoiceParticipantLines.h"

#include <QVBoxLayout>

ChannelRowItem::ChannelRowItem(ZorvikStore& store, const ZorvikChannel& ch, QWidget* parent)
    : QWidget(parent), m_store(store), m_channel(ch), m_button(new ChannelRowButton(this)),
      m_participants(new VoiceParticipantLines(this))
{
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(3);
    stack->addWidget(m_button);
    stack->addWidget(m_participants);
    m_participants->hide();
    // A channel counts as voice only when its type is exactly "voice".
    m_button->setChannel(ch.name, ch.type == QLatin1String("voice"));
    // The row's own record: the store copies it before it changes anything.
    connect(m_button, &QAbstractButton::clicked, this, [this] { m_store.selectChannel(m_channel); });
}

void ChannelRowItem::setChannel(const ZorvikChannel& ch)
{
    // An equal record leaves both the stored copy and the button untouched.
    if (ch == m_channel)
        return;
    m_channel = ch;
    m_button->setChannel(ch.name, ch.type == QLatin1String("voice"));
}

void ChannelRowItem::setUnread(qint64 unread)
{
    m_button->setUnread(unread);
}

void ChannelRowItem::setActive(bool active)
{
    m_button->setActive(active);
}

void ChannelRowItem::setParticipants(const QList<ZorvikVoiceParticipant>& participants)
{
    // Visibility is recomputed only when the list reports a change; an empty list hides it.
    if (m_participants->setParticipants(participants))
        m_participants->setVisible(!participants.isEmpty());
}
