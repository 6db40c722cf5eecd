/*
 * Connects the store to the voice engine and the socket. installVoiceHooks brings engine callbacks
 * back to the main thread. Joining and leaving start and stop the engine, play a tone and send
 * voice_join or voice_leave. The mute and deafen toggles keep the store flags, the engine and the
 * server in step. Audio frames and speaking updates go out only while m_connectedVoiceChannelId is
 * set.
 */
#include "ZorvikStore.h"

#include "voice/VoiceEngineControl.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace {

const QList<double> joinTone{523.25, 659.25};
const QList<double> leaveTone{440.0, 329.63};

} // namespace

void ZorvikStore::installVoiceHooks()
{
    if (!m_services.voice)
        return;
    // Frames come from the capture thread: hop to the main thread through the application object,
    // which outlives the store, and look at the weakly held store only there.
    QPointer<ZorvikStore> self(this);
    // self is a QPointer copied into each lambda, and it is checked only once the queued call runs
    // on the main thread.
    m_services.voice->setOnFrameCaptured([self](const QString& frame) {
        if (QCoreApplication* app = QCoreApplication::instance()) {
            QMetaObject::invokeMethod(
                app,
                [self, frame] {
                    if (self)
                        self->sendCapturedFrame(frame);
                },
                Qt::QueuedConnection);
        }
    });
    m_services.voice->setOnSpeakingChanged([self](bool speaking) {
        if (QCoreApplication* app = QCoreApplication::instance()) {
            QMetaObject::invokeMethod(
                app,
                [self, speaking] {
                    if (self)
                        self->applyOwnSpeaking(speaking);
                },
                Qt::QueuedConnection);
        }
    });
}

void ZorvikStore::sendCapturedFrame(const QString& frame)
{
    // A frame captured just after leaving is dropped here.
    if (!m_connectedVoiceChannelId)
        return;
    // Every frame goes out with "sr" fixed at 16000 and the frame string unchanged, tagged with
    // the current voice channel.
    sendWs(QJsonObject{{QStringLiteral("type"), QStringLiteral("voice_audio")},
                       {QStringLiteral("channel_id"), *m_connectedVoiceChannelId},
                       {QStringLiteral("sr"), 16000},
                       {QStringLiteral("ulaw"), frame}});
}

// It sends voice_state, then marks the first participant whose user_id matches me as speaking. If
// the room or the user is not listed, only the socket message goes out.
void ZorvikStore::applyOwnSpeaking(bool speaking)
{
    if (!m_connectedVoiceChannelId)
        return;
    sendWs(QJsonObject{{QStringLiteral("type"), QStringLiteral("voice_state")},
                       {QStringLiteral("speaking"), speaking}});
    const QString room = *m_connectedVoiceChannelId;
    // Checked first so that operator[] below does not insert an empty room.
    if (!m_voiceRooms.contains(room))
        return;
    const QList<ZorvikVoiceParticipant>& participants = m_voiceRooms[room];
    for (qsizetype i = 0; i < participants.size(); ++i) {
        if (m_me && participants[i].user_id == m_me->id) {
            // The function returns right after the edit and never reads the participants reference
            // again.
            editVoiceRooms([&](VoiceRoomMap& rooms) { rooms[room][i].speaking = speaking; });
            return;
        }
    }
}

// The engine gets the current mute and deafen flags before it starts, and a pending incoming call
// is cleared.
void ZorvikStore::joinVoiceRoom(const QString& channelId)
{
    // A join of the user's own supersedes a pending re-join after a reconnect.
    cancelVoiceRejoin();
    setConnectedVoiceChannelId(channelId);
    setIncomingCallChannelId(std::nullopt);
    if (m_services.voice) {
        m_services.voice->setMuted(m_isMuted);
        m_services.voice->setDeafened(m_isDeafened);
        m_services.voice->requestMicPermissionAndStart();
        m_services.voice->playStudioTone(joinTone, 140);
    }
    sendWs(QJsonObject{{QStringLiteral("type"), QStringLiteral("voice_join")},
                       {QStringLiteral("channel_id"), channelId},
                       {QStringLiteral("muted"), m_isMuted},
                       {QStringLiteral("deafened"), m_isDeafened},
                       {QStringLiteral("native_audio"), true}});
}

// Does nothing when no room is joined. voice_leave is sent before the channel id is cleared.
void ZorvikStore::leaveVoiceRoom()
{
    if (!m_connectedVoiceChannelId)
        return;
    cancelVoiceRejoin();
    sendWs(QJsonObject{{QStringLiteral("type"), QStringLiteral("voice_leave")}});
    if (m_services.voice) {
        m_services.voice->stop();
        m_services.voice->playStudioTone(leaveTone, 140);
    }
    setConnectedVoiceChannelId(std::nullopt);
    // Leaving the voice stage goes to chat when a server is active, and to friends otherwise.
    if (m_mainArea == MainArea::voiceStage)
        setMainArea(m_activeServerId ? MainArea::chat : MainArea::friends);
}

void ZorvikStore::sendVoiceState()
{
    sendWs(QJsonObject{{QStringLiteral("type"), QStringLiteral("voice_state")},
                       {QStringLiteral("muted"), m_isMuted},
                       {QStringLiteral("deafened"), m_isDeafened}});
}

// The state is sent even when no room is joined, because sendVoiceState does not check the
// channel.
void ZorvikStore::toggleMute()
{
    setIsMuted(!m_isMuted);
    if (m_services.voice)
        m_services.voice->setMuted(m_isMuted);
    sendVoiceState();
}

void ZorvikStore::toggleDeafen()
{
    setIsDeafened(!m_isDeafened);
    // Deafening forces mute on, but undeafening leaves it on. From unmuted, deafen gives both
    // true; a second toggle gives deafened false and muted still true.
    if (m_isDeafened)
        setIsMuted(true);
    if (m_services.voice) {
        m_services.voice->setMuted(m_isMuted);
        m_services.voice->setDeafened(m_isDeafened);
    }
    sendVoiceState();
}

void ZorvikStore::sendSoundCue(const QString& cue)
{
    sendWs(QJsonObject{{QStringLiteral("type"), QStringLiteral("voice_cue")}, {QStringLiteral("cue"), cue}});
}
