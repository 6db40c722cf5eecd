/*
 * Turns each realtime text frame into store changes. handleWsEvent parses the JSON object, reads
 * its type string and hands the event to one on... handler. Each handler reads its fields through
 * the stringAt, boolAt and recordAt helpers and drops the event when a field it needs is missing
 * or of the wrong kind. Handlers change state only through the set and edit methods, so every
 * change notifies. Rows are found through m_messageIds and voice state through m_voiceRooms, and
 * follow-up requests such as marking read, refreshing a server or logging out are started without
 * being awaited.
 */
#include "ZorvikStore.h"

#include "NativeNotifier.h"
#include "StoreRequests.h"
#include "ZorvikResponses.h"
#include "voice/VoiceEngineControl.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>
#include <limits>

namespace {

// Gives none for a missing key and for any non-string value, so a number or null in a required
// field drops the event.
std::optional<QString> stringAt(const QJsonObject& event, QLatin1StringView key)
{
    const QJsonValue v = event.value(key);
    if (!v.isString())
        return std::nullopt;
    return v.toString();
}

// Like stringAt, only a real JSON boolean counts; 0, 1 or the string "true" give none.
std::optional<bool> boolAt(const QJsonObject& event, QLatin1StringView key)
{
    const QJsonValue v = event.value(key);
    if (!v.isBool())
        return std::nullopt;
    return v.toBool();
}

// Nested values must be objects or arrays before they are read as records.
template <class T> std::optional<T> recordAt(const QJsonObject& event, QLatin1StringView key)
{
    const QJsonValue v = event.value(key);
    if (!v.isObject() && !v.isArray())
        return std::nullopt;
    return ZorvikJson::fromJson<T>(v);
}

} // namespace

void ZorvikStore::handleWsEvent(const QByteArray& data)
{
    // A frame that is not a JSON object, or whose type is missing or not a string, is ignored
    // without any trace.
    const QJsonDocument doc = QJsonDocument::fromJson(data);
    if (!doc.isObject())
        return;
    const QJsonObject event = doc.object();
    const std::optional<QString> type = stringAt(event, QLatin1StringView("type"));
    if (!type)
        return;

    // Unknown types fall through every branch and are ignored. Three update types share one
    // handler because it reads the whole new message from each. A revoked session or suspended
    // account starts logout without waiting for it.
    if (*type == QLatin1String("hello"))
        onHello(event);
    else if (*type == QLatin1String("message_created"))
        onMessageCreated(event);
    else if (*type == QLatin1String("message_updated") || *type == QLatin1String("reaction_updated") ||
             *type == QLatin1String("poll_updated"))
        onMessageUpdated(event);
    else if (*type == QLatin1String("message_deleted"))
        onMessageDeleted(event);
    else if (*type == QLatin1String("typing"))
        onTyping(event);
    else if (*type == QLatin1String("voice_room_state"))
        onVoiceRoomState(event);
    else if (*type == QLatin1String("voice_speaking"))
        onVoiceSpeaking(event);
    else if (*type == QLatin1String("voice_audio"))
        onVoiceAudio(event);
    else if (*type == QLatin1String("voice_cue"))
        onVoiceCue(event);
    else if (*type == QLatin1String("voice_kicked"))
        onVoiceKicked(event);
    else if (*type == QLatin1String("call_incoming"))
        onCallIncoming(event);
    else if (*type == QLatin1String("server_structure_updated"))
        onServerStructureUpdated(event);
    else if (*type == QLatin1String("presence_update"))
        onPresenceUpdate(event);
    else if (*type == QLatin1String("session_revoked") || *type == QLatin1String("account_suspended"))
        logout();
}

void ZorvikStore::onHello(const QJsonObject& event)
{
    setConnectionOnline(true);
    // The voice room map is replaced as a whole only when voice_rooms can be read; otherwise the
    // previous map stays.
    if (auto rooms = recordAt<VoiceRoomMap>(event, QLatin1StringView("voice_rooms")))
        setVoiceRooms(std::move(*rooms));
}

void ZorvikStore::onMessageCreated(const QJsonObject& event)
{
    const auto message = recordAt<ZorvikMessage>(event, QLatin1StringView("message"));
    if (!message)
        return;

    // The DM carrying the message moves to the front of the list, and an entry with the same id is
    // removed first, so the list never holds that DM twice.
    if (auto dm = recordAt<ZorvikDm>(event, QLatin1StringView("dm"))) {
        editDms([&](QList<ZorvikDm>& dms) {
            for (qsizetype i = 0; i < dms.size(); ++i) {
                if (dms[i].id == dm->id) {
                    dms.removeAt(i);
                    break;
                }
            }
            dms.prepend(std::move(*dm));
        });
    }

    // In the open conversation the message is appended unless its id is already shown. The
    // author's typing notice also ends, and the read mark is sent without waiting for the answer.
    if (m_activeChannelId && *m_activeChannelId == message->channel_id) {
        if (!m_messageIds.contains(message->id))
            appendMessage(*message);
        editTypingUsers([&](TypingUserMap& typing) { typing.remove(message->author.id); });
        markRead(message->channel_id);
        return;
    }

    // Own messages in another conversation raise neither an unread count nor a notification.
    if (m_me && message->author.id == m_me->id)
        return;

    // Only a server already in the list gets its count raised, for the message's channel, and the
    // map is created on first use; for example, 3 unread becomes 4.
    if (const auto serverId = stringAt(event, QLatin1StringView("server_id"))) {
        for (qsizetype i = 0; i < m_servers.size(); ++i) {
            if (m_servers[i].id != *serverId)
                continue;
            editServers([&](QList<ZorvikServer>& servers) {
                auto& unread = servers[i].unread_by_channel;
                if (!unread)
                    unread.emplace();
                // A count already at the top stays there instead of overflowing.
                const qint64 count = unread->value(message->channel_id, 0);
                unread->insert(message->channel_id,
                               count < std::numeric_limits<qint64>::max() ? count + 1 : count);
            });
            break;
        }
    }

    // A message without text gets a fixed German line as the notification body.
    if (m_services.notifier) {
        const QString body =
            message->content.isEmpty() ? QStringLiteral("Dateianhang gesendet") : message->content;
        m_services.notifier->post(message->author.effectiveName(), body);
    }
}

// The answer, or its absence, is never looked at.
QCoro::Task<> ZorvikStore::markRead(QString channelId)
{
    co_await requestRaw(QStringLiteral("POST"),
                        QStringLiteral("/api/channels/") + pathSegment(channelId) + QStringLiteral("/read"),
                        QJsonObject{});
}

void ZorvikStore::onMessageUpdated(const QJsonObject& event)
{
    const auto message = recordAt<ZorvikMessage>(event, QLatin1StringView("message"));
    if (!message)
        return;
    // Only a message already shown changes, and only its first row; an unknown id is ignored.
    if (const std::optional<qsizetype> index = m_messageIds.firstIndexOf(message->id))
        replaceMessage(*index, *message);
}

void ZorvikStore::onMessageDeleted(const QJsonObject& event)
{
    const auto id = stringAt(event, QLatin1StringView("message_id"));
    if (!id)
        return;
    if (!m_messageIds.contains(*id)) {
        // Nothing to take away, so no row changes; the assignment still notifies, as every one does.
        Q_EMIT messagesChanged();
        Q_EMIT changed();
    } else {
        // Each with that id goes, the first one first.
        while (const std::optional<qsizetype> index = m_messageIds.firstIndexOf(*id))
            removeMessage(*index);
    }
    // The reply and edit targets are dropped even when the message was not in the list.
    forgetTargetsOf(*id);
}

// A reply to or an edit of a deleted message could only fail or answer nothing; the typed text stays.
void ZorvikStore::forgetTargetsOf(const QString& messageId)
{
    if (m_replyTarget && m_replyTarget->id == messageId)
        setReplyTarget(std::nullopt);
    if (m_editingTarget && m_editingTarget->id == messageId)
        setEditingTarget(std::nullopt);
}

void ZorvikStore::onTyping(const QJsonObject& event)
{
    const auto channelId = stringAt(event, QLatin1StringView("channel_id"));
    // Only notices for the open channel, from someone other than the signed-in user, with a
    // display name, reach the map.
    if (!channelId || !m_activeChannelId || *m_activeChannelId != *channelId)
        return;
    const auto userId = stringAt(event, QLatin1StringView("user_id"));
    if (!userId || (m_me && m_me->id == *userId))
        return;
    const auto name = stringAt(event, QLatin1StringView("display_name"));
    if (!name)
        return;

    // The map is keyed by user id, so a repeated notice replaces the name and still leaves one
    // entry.
    editTypingUsers([&](TypingUserMap& typing) { typing.insert(*userId, *name); });
    // Every notice has its own expiry; nothing is cancelled.
    QTimer::singleShot(m_services.durations.typingExpiry, Qt::PreciseTimer, this, [this, id = *userId] {
        editTypingUsers([&](TypingUserMap& typing) { typing.remove(id); });
    });
}

void ZorvikStore::onVoiceRoomState(const QJsonObject& event)
{
    const auto channelId = stringAt(event, QLatin1StringView("channel_id"));
    if (!channelId)
        return;
    // An unreadable participants list drops the event. An empty one removes the room, so an
    // emptied room leaves the map.
    auto participants = recordAt<QList<ZorvikVoiceParticipant>>(event, QLatin1StringView("participants"));
    if (!participants)
        return;
    editVoiceRooms([&](VoiceRoomMap& rooms) {
        if (participants->isEmpty())
            rooms.remove(*channelId);
        else
            rooms.insert(*channelId, std::move(*participants));
    });
}

void ZorvikStore::onVoiceSpeaking(const QJsonObject& event)
{
    const auto channelId = stringAt(event, QLatin1StringView("channel_id"));
    const auto userId = stringAt(event, QLatin1StringView("user_id"));
    const auto speaking = boolAt(event, QLatin1StringView("speaking"));
    // All three fields must be present and the room known. The contains check also keeps
    // operator[] below from inserting an empty room.
    if (!channelId || !userId || !speaking || !m_voiceRooms.contains(*channelId))
        return;
    const QList<ZorvikVoiceParticipant>& room = m_voiceRooms[*channelId];
    // Only the first participant with that user id changes, in one edit with one notification; an
    // unknown user changes nothing.
    for (qsizetype i = 0; i < room.size(); ++i) {
        if (room[i].user_id == *userId) {
            editVoiceRooms([&](VoiceRoomMap& rooms) { rooms[*channelId][i].speaking = *speaking; });
            return;
        }
    }
}

void ZorvikStore::onVoiceAudio(const QJsonObject& event)
{
    const auto channelId = stringAt(event, QLatin1StringView("channel_id"));
    // Audio is queued only for the voice channel this client is in, and never for its own frames
    // coming back.
    if (!channelId || !m_connectedVoiceChannelId || *m_connectedVoiceChannelId != *channelId)
        return;
    const auto from = stringAt(event, QLatin1StringView("from_user_id"));
    if (!from || (m_me && m_me->id == *from))
        return;
    const auto ulaw = stringAt(event, QLatin1StringView("ulaw"));
    if (!ulaw)
        return;
    // sr must be a whole number. toInteger returns its default for a fractional or out-of-range
    // value, so two different defaults agree only when the number is exact. For example, sr 48000
    // gives 48000 twice, while sr 22050.5 gives 1 and 2, so 16000 stays.
    int sampleRate = 16000;
    const QJsonValue sr = event.value(QLatin1StringView("sr"));
    if (sr.isDouble()) {
        const qint64 a = sr.toInteger(1);
        const qint64 b = sr.toInteger(2);
        if (a == b)
            sampleRate = static_cast<int>(a);
    }
    // Without a voice engine the frame is dropped.
    if (m_services.voice)
        m_services.voice->enqueueRemoteUlaw(*from, *ulaw, sampleRate);
}

void ZorvikStore::onVoiceCue(const QJsonObject& event)
{
    // The tone plays before the fields are checked, so even an incomplete cue is heard; only the
    // toast needs both name and cue.
    if (m_services.voice)
        m_services.voice->playStudioTone({587.33, 880.0}, 220);
    const auto name = stringAt(event, QLatin1StringView("display_name"));
    const auto cue = stringAt(event, QLatin1StringView("cue"));
    if (!name || !cue)
        return;
    // For example, name Ana and cue applause give the toast "Ana · applause".
    showToast(*name + QStringLiteral(" \u00B7 ") + *cue);
}

void ZorvikStore::onVoiceKicked(const QJsonObject& event)
{
    // The engine stops before the connected channel clears. A toast appears only when the event
    // carries a reason string.
    if (m_services.voice)
        m_services.voice->stop();
    setConnectedVoiceChannelId(std::nullopt);
    if (const auto reason = stringAt(event, QLatin1StringView("reason")))
        showToast(*reason);
}

void ZorvikStore::onCallIncoming(const QJsonObject& event)
{
    const auto channelId = stringAt(event, QLatin1StringView("channel_id"));
    // A call for the channel already joined does not ring.
    if (!channelId || (m_connectedVoiceChannelId && *m_connectedVoiceChannelId == *channelId))
        return;
    setIncomingCallChannelId(*channelId);
    const QJsonValue caller = event.value(QLatin1StringView("caller"));
    // toObject gives an empty object for a non-object, so this lookup always works, and the
    // isObject check then picks the fallback title.
    const QJsonValue callerName = caller.toObject().value(QLatin1StringView("display_name"));
    if (caller.isObject() && callerName.isString())
        setIncomingCallTitle(callerName.toString() + QStringLiteral(" ruft an"));
    else
        setIncomingCallTitle(QStringLiteral("Eingehender Anruf"));
    if (m_services.voice)
        m_services.voice->playStudioTone({523.25, 783.99}, 320);
    // The notification body is the title just set above.
    if (m_services.notifier)
        m_services.notifier->post(QStringLiteral("Zorvik Anruf"), m_incomingCallTitle);
}

void ZorvikStore::onServerStructureUpdated(const QJsonObject& event)
{
    // The summary load starts without waiting; no other field of the event is read.
    if (const auto serverId = stringAt(event, QLatin1StringView("server_id")))
        refreshServer(*serverId);
}

QCoro::Task<> ZorvikStore::refreshServer(QString serverId)
{
    const auto response = co_await loadRecord<ServerResp>(QStringLiteral("/api/servers/") +
                                                          pathSegment(serverId) + QStringLiteral("/summary"));
    // No answer, a status other than 200, an unreadable body or a store gone meanwhile all leave
    // the list unchanged.
    if (!response)
        co_return;
    // Only a server already in the list is replaced, and a summary for an unknown id is dropped.
    // The index is searched after the wait, so it matches the list as it is then.
    for (qsizetype i = 0; i < m_servers.size(); ++i) {
        if (m_servers[i].id == serverId) {
            editServers([&](QList<ZorvikServer>& servers) { servers[i] = response->server; });
            co_return;
        }
    }
}

void ZorvikStore::onPresenceUpdate(const QJsonObject& event)
{
    const auto user = recordAt<ZorvikUser>(event, QLatin1StringView("user"));
    if (!user)
        return;
    // Every matching entry is updated, and both lists notify even when nothing matches. Friends
    // also take the custom status; members take only online and status.
    editFriends([&](QList<ZorvikFriend>& friends) {
        for (ZorvikFriend& f : friends) {
            if (f.id == user->id) {
                f.online = user->online;
                f.status = user->status;
                f.custom_status = user->custom_status;
            }
        }
    });
    editServerMembers([&](QList<ZorvikUser>& members) {
        for (ZorvikUser& m : members) {
            if (m.id == user->id) {
                m.online = user->online;
                m.status = user->status;
            }
        }
    });
}
