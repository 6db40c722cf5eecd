/*
 * Runs voice rooms from messages on the realtime connection. The hub's messageArrived signal
 * reaches heard, which resolves the socket's bearer token and dispatches on the message type. Room
 * seats live in the workspace: each change copies a room's seat list out, edits it and writes it
 * back with setVoiceRoom. Room changes go to every user who can read the channel as
 * voice_room_state, speaking flags go as voice_speaking, audio goes to the other room members and
 * cues go to the whole room, all through sendTo.
 */
#include "VoiceRoomsApi.h"

#include "RealtimeHub.h"
#include "WorkspaceView.h"

#include <QJsonArray>
#include <QWebSocket>

namespace {

const QString kType = QStringLiteral("type");
const QString kChannelId = QStringLiteral("channel_id");

} // namespace

VoiceRoomsApi::VoiceRoomsApi(DemoWorkspace& workspace, SessionBook& sessions, RealtimeHub& hub,
                             QObject* parent)
    : QObject(parent), m_workspace(workspace), m_sessions(sessions), m_hub(hub)
{
    // Without this connection no voice message is ever handled.
    connect(&m_hub, &RealtimeHub::messageArrived, this, &VoiceRoomsApi::heard);
}

void VoiceRoomsApi::heard(QWebSocket* from, const QString& bearerToken, const QJsonObject& message)
{
    const std::optional<SessionBook::Session> session = m_sessions.find(bearerToken);
    // Messages from sockets without a live session, and messages of any type not listed below, are
    // dropped without a reply.
    if (!session)
        return;
    const QString type = message.value(kType).toString();
    if (type == QLatin1String("voice_join"))
        join(session->userId, message);
    else if (type == QLatin1String("voice_leave"))
        leave(session->userId);
    else if (type == QLatin1String("voice_state"))
        changeState(session->userId, message);
    else if (type == QLatin1String("voice_audio"))
        relayAudio(from, session->userId, message);
    else if (type == QLatin1String("voice_cue"))
        echoCue(session->userId, message);
}

// Scans every room and returns the first channel holding a seat for the user; the answer is unique
// only because join keeps each user in one room.
QString VoiceRoomsApi::roomOf(const QString& userId) const
{
    const auto& rooms = m_workspace.voiceRooms();
    for (auto it = rooms.cbegin(); it != rooms.cend(); ++it) {
        for (const DemoWorkspace::VoiceSeat& seat : it.value()) {
            if (seat.userId == userId)
                return it.key();
        }
    }
    return {};
}

void VoiceRoomsApi::join(const QString& userId, const QJsonObject& message)
{
    const QString channelId = message.value(kChannelId).toString();
    // A missing channel id, or one the user may not read, is ignored silently.
    if (channelId.isEmpty() || !m_workspace.canRead(userId, channelId))
        return;
    // One room at a time: joining another one leaves the old one.
    if (!roomOf(userId).isEmpty())
        leave(userId);
    QList<DemoWorkspace::VoiceSeat> seats = m_workspace.voiceRooms().value(channelId);
    // Seats start not speaking, and absent muted or deafened flags read as false.
    seats.append({userId, message.value(QStringLiteral("muted")).toBool(),
                  message.value(QStringLiteral("deafened")).toBool(), false});
    m_workspace.setVoiceRoom(channelId, seats);
    announceRoom(channelId);
}

void VoiceRoomsApi::leave(const QString& userId)
{
    const QString channelId = roomOf(userId);
    if (channelId.isEmpty())
        return;
    QList<DemoWorkspace::VoiceSeat> seats = m_workspace.voiceRooms().value(channelId);
    seats.removeIf([&](const DemoWorkspace::VoiceSeat& seat) { return seat.userId == userId; });
    m_workspace.setVoiceRoom(channelId, seats);
    announceRoom(channelId);
}

void VoiceRoomsApi::changeState(const QString& userId, const QJsonObject& message)
{
    const QString channelId = roomOf(userId);
    if (channelId.isEmpty())
        return;
    QList<DemoWorkspace::VoiceSeat> seats = m_workspace.voiceRooms().value(channelId);
    for (DemoWorkspace::VoiceSeat& seat : seats) {
        if (seat.userId != userId)
            continue;
        // A message carrying a boolean speaking flag updates only that flag and sends the lighter
        // voice_speaking event; any muted or deafened fields in the same message are ignored.
        if (message.value(QStringLiteral("speaking")).isBool()) {
            seat.speaking = message.value(QStringLiteral("speaking")).toBool();
            m_workspace.setVoiceRoom(channelId, seats);
            sendTo([&](const QString& reader) { return m_workspace.canRead(reader, channelId); },
                   {{kType, QStringLiteral("voice_speaking")},
                    {kChannelId, channelId},
                    {QStringLiteral("user_id"), userId},
                    {QStringLiteral("speaking"), seat.speaking}});
            return;
        }
        // Absent or non-boolean fields keep the seat's current value.
        seat.muted = message.value(QStringLiteral("muted")).toBool(seat.muted);
        seat.deafened = message.value(QStringLiteral("deafened")).toBool(seat.deafened);
        m_workspace.setVoiceRoom(channelId, seats);
        announceRoom(channelId);
        return;
    }
}

void VoiceRoomsApi::relayAudio(QWebSocket* from, const QString& userId, const QJsonObject& message)
{
    const QString channelId = message.value(kChannelId).toString();
    // The channel named in the frame must be the sender's current room, so audio cannot be sent
    // into a room the sender has not joined.
    if (channelId.isEmpty() || roomOf(userId) != channelId)
        return;
    QJsonObject frame{{kType, QStringLiteral("voice_audio")},
                      {kChannelId, channelId},
                      {QStringLiteral("from_user_id"), userId},
                      {QStringLiteral("ulaw"), message.value(QStringLiteral("ulaw")).toString()}};
    // sr is passed on only when the sender supplied it.
    if (message.contains(QStringLiteral("sr")))
        frame.insert(QStringLiteral("sr"), message.value(QStringLiteral("sr")));
    // Skips the sender by user id and also skips the sending socket.
    sendTo([&](const QString& reader) { return reader != userId && roomOf(reader) == channelId; }, frame,
           from);
}

void VoiceRoomsApi::echoCue(const QString& userId, const QJsonObject& message)
{
    const QString channelId = roomOf(userId);
    if (channelId.isEmpty())
        return;
    const DemoWorkspace::Account* account = m_workspace.account(userId);
    // A user without an account is cued with an empty display name.
    const QString name = account ? account->user.value(QStringLiteral("display_name")).toString() : QString();
    // Unlike audio, a cue also reaches the sender.
    sendTo([&](const QString& reader) { return roomOf(reader) == channelId; },
           {{kType, QStringLiteral("voice_cue")},
            {QStringLiteral("display_name"), name},
            {QStringLiteral("cue"), message.value(QStringLiteral("cue")).toString()}});
}

void VoiceRoomsApi::announceRoom(const QString& channelId)
{
    sendTo([&](const QString& reader) { return m_workspace.canRead(reader, channelId); },
           [&] {
               QJsonArray participants;
               // Participants look the same to every reader.
               const WorkspaceView view(m_workspace, QString());
               for (const DemoWorkspace::VoiceSeat& seat : m_workspace.voiceRooms().value(channelId))
                   participants.append(view.participant(seat));
               return QJsonObject{{kType, QStringLiteral("voice_room_state")},
                                  {kChannelId, channelId},
                                  {QStringLiteral("participants"), participants}};
           }());
}

void VoiceRoomsApi::sendTo(const std::function<bool(const QString&)>& wanted, const QJsonObject& event,
                           const QWebSocket* except)
{
    // Turns the predicate into the hub's per-user producer: nothing for unwanted users, the same
    // event for everyone else.
    m_hub.sendToUsers(
        m_sessions,
        [&](const QString& userId) -> std::optional<QJsonObject> {
            if (!wanted(userId))
                return std::nullopt;
            return event;
        },
        except);
}
