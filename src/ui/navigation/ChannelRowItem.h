#pragma once

#include "core/ZorvikStore.h"

#include <QWidget>

class ChannelRowButton;
class VoiceParticipantLines;

// One channel of the tree: its row button and, below it, whoever is in its voice room.
class ChannelRowItem : public QWidget
{
    Q_OBJECT
public:
    ChannelRowItem(ZorvikStore& store, const ZorvikChannel& ch, QWidget* parent = nullptr);

    const ZorvikChannel& channel() const { return m_channel; }
    void setChannel(const ZorvikChannel& ch);
    void setUnread(qint64 unread);
    void setActive(bool active);
    void setParticipants(const QList<ZorvikVoiceParticipant>& participants);

    ChannelRowButton* rowButton() const { return m_button; }
    VoiceParticipantLines* participantLines() const { return m_participants; }

private:
    ZorvikStore& m_store;
    ZorvikChannel m_channel;
    ChannelRowButton* m_button;
    VoiceParticipantLines* m_participants;
};
