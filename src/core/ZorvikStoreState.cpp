/*
 * Builds the store, holds its property setters and keeps the message list together with its id
 * index. Most setters go through assign with their change signal. List and map properties also
 * have edit variants that run a callback on the member through editInPlace. Messages keep
 * m_messageIds in step with m_messages: append, prepend, replace and remove emit narrow signals,
 * while setMessages and editMessages rebuild the index and emit messagesReset. shared() builds one
 * store for the process, wired to the platform services.
 */
#include "ZorvikStore.h"

#include "KeychainStore.h"
#include "LocalCache.h"
#include "NativeNotifier.h"
#include "platform/Clipboard.h"
#include "voice/NativeVoiceEngine.h"

#include <algorithm>

#include <QNetworkAccessManager>
#include <QSettings>
#include <QTimer>

namespace {

const QString themeDefaultsKey = QStringLiteral("zorvik_theme");
// Each toast stays for 3.4 seconds.
constexpr int toastDurationMs = 3400;

} // namespace

// requestRaw copies the shared m_network into a local before awaiting a reply. The constructor
// runs its steps in order: timers, theme, session restore, voice hooks.
ZorvikStore::ZorvikStore(ZorvikEndpoints endpoints, ZorvikStoreServices services, QObject* parent)
    : QObject(parent), m_endpoints(std::move(endpoints)), m_services(services),
      m_network(std::make_shared<QNetworkAccessManager>())
{
    setUpRealtimeTimers();
    // Every property already holds its initial value; the rest follows in order.
    if (m_services.userDefaults) {
        const QString stored = m_services.userDefaults->value(themeDefaultsKey).toString();
        // A stored string that fromRawValue does not recognise leaves the default theme. A
        // recognised one is written back by setTheme.
        if (const auto theme = ZorvikTheme::fromRawValue(stored))
            setTheme(*theme);
    }

    // Tokens, then the snapshot; finishes here unless the keyring takes its time.
    restoreSession();

    installVoiceHooks();
}

ZorvikStore::~ZorvikStore() = default;

// One assignment of messages that keeps the id index without rebuilding it.
void ZorvikStore::appendMessage(const ZorvikMessage& message)
{
    // The index learns the new last position. With 10 messages, for example, the new one sits at
    // 10, and messagesAppended(10, 1) follows.
    m_messages.append(message);
    m_messageIds.appended(m_messages, m_messages.size() - 1);
    Q_EMIT messagesAppended(m_messages.size() - 1, 1);
    notify(&ZorvikStore::messagesChanged);
}

// One assignment of messages with an older page in front; the ids are new to the list.
void ZorvikStore::prependMessages(QList<ZorvikMessage> older)
{
    // The count is read before older grows. With 50 older and 100 current messages,
    // messagesPrepended(50) is emitted and the old first message moves to 50.
    const qsizetype count = older.size();
    older.append(std::move(m_messages));
    m_messages = std::move(older);
    // Every position moves, as the list itself does.
    rebuildMessageIndex();
    Q_EMIT messagesPrepended(count);
    notify(&ZorvikStore::messagesChanged);
}

// One assignment of messages that swaps one element for its newer value (the same id).
void ZorvikStore::replaceMessage(qsizetype index, const ZorvikMessage& message)
{
    // The index is left alone because the id stays the same. index must be a valid position.
    m_messages[index] = message;
    Q_EMIT messageReplaced(index);
    notify(&ZorvikStore::messagesChanged);
}

// One assignment of messages without the element at index.
void ZorvikStore::removeMessage(qsizetype index)
{
    // The id is read before removeAt, since the element is gone afterwards, and the index needs
    // both position and id.
    const QString id = m_messages.at(index).id;
    m_messages.removeAt(index);
    m_messageIds.removed(m_messages, index, id);
    Q_EMIT messageRemoved(index, id);
    notify(&ZorvikStore::messagesChanged);
}

void ZorvikStore::rebuildMessageIndex()
{
    m_messageIds.reset(m_messages);
}

// The function-local statics are built on the first call. userDefaults is declared first, so it is
// built before the store and destroyed after it.
ZorvikStore& ZorvikStore::shared()
{
    static QSettings userDefaults;
    static ZorvikStore instance(ZorvikEndpoints::fromBuild(), [] {
        ZorvikStoreServices services{&KeychainStore::shared(), &LocalCache::shared(),
                                     &NativeNotifier::shared(), &userDefaults};
        // These two services are set after the braced initialisation.
        services.copyToClipboard = copyTextToClipboard;
        services.voice = &NativeVoiceEngine::shared();
        return services;
    }());
    return instance;
}

void ZorvikStore::persistTheme()
{
    if (m_services.userDefaults)
        m_services.userDefaults->setValue(themeDefaultsKey, m_theme.rawValue());
}

// The timer has this as context, so it is dropped if the store is destroyed. Example: "A" is
// shown, then "B" within 3.4 s. A's timer sees "B" and leaves it, and B's own timer clears it
// later.
void ZorvikStore::showToast(const QString& text)
{
    setToastMessage(text);
    // Cleared only if nothing else took its place; a later equal text is cleared with this one.
    QTimer::singleShot(toastDurationMs, Qt::PreciseTimer, this, [this, text] {
        if (m_toastMessage && *m_toastMessage == text)
            setToastMessage(std::nullopt);
    });
}

// Linear scan by id. It returns nullopt when the id is set but no server in the list has it.
std::optional<ZorvikServer> ZorvikStore::activeServer() const
{
    if (!m_activeServerId)
        return std::nullopt;
    for (const ZorvikServer& server : m_servers) {
        if (server.id == *m_activeServerId)
            return server;
    }
    return std::nullopt;
}

// When an active server exists, only its channels are searched, with no fallback to DMs. Without
// one, a matching DM comes back as a channel that carries only id, type and name.
std::optional<ZorvikChannel> ZorvikStore::activeChannel() const
{
    if (!m_activeChannelId)
        return std::nullopt;
    if (const auto server = activeServer()) {
        for (const ZorvikChannel& channel : server->channels) {
            if (channel.id == *m_activeChannelId)
                return channel;
        }
        return std::nullopt;
    }
    for (const ZorvikDm& dm : m_dms) {
        if (dm.id == *m_activeChannelId) {
            ZorvikChannel channel;
            channel.id = dm.id;
            channel.type = dm.type;
            channel.name = dm.name;
            return channel;
        }
    }
    return std::nullopt;
}

// Unlike the assign setters, it writes settings and notifies on every call without comparing
// values.
void ZorvikStore::setTheme(ZorvikTheme value)
{
    m_theme = value;
    persistTheme();
    notify(&ZorvikStore::themeChanged);
}

void ZorvikStore::setIsAuthenticated(bool value)
{
    assign(m_isAuthenticated, std::move(value), &ZorvikStore::isAuthenticatedChanged);
}

void ZorvikStore::setIsBootstrapping(bool value)
{
    assign(m_isBootstrapping, std::move(value), &ZorvikStore::isBootstrappingChanged);
}

void ZorvikStore::setRegistrationOpen(bool value)
{
    assign(m_registrationOpen, std::move(value), &ZorvikStore::registrationOpenChanged);
}

void ZorvikStore::setConnectionOnline(bool value)
{
    assign(m_connectionOnline, std::move(value), &ZorvikStore::connectionOnlineChanged);
}

void ZorvikStore::setAuthError(std::optional<QString> value)
{
    assign(m_authError, std::move(value), &ZorvikStore::authErrorChanged);
}

void ZorvikStore::setToastMessage(std::optional<QString> value)
{
    assign(m_toastMessage, std::move(value), &ZorvikStore::toastMessageChanged);
}

void ZorvikStore::setMe(std::optional<ZorvikUser> value)
{
    assign(m_me, std::move(value), &ZorvikStore::meChanged);
}

void ZorvikStore::setServers(QList<ZorvikServer> value)
{
    assign(m_servers, std::move(value), &ZorvikStore::serversChanged);
}

// The callback changes m_servers directly; editInPlace pairs the change with serversChanged.
void ZorvikStore::editServers(const std::function<void(QList<ZorvikServer>&)>& edit)
{
    editInPlace(m_servers, edit, &ZorvikStore::serversChanged);
}

void ZorvikStore::setDms(QList<ZorvikDm> value)
{
    assign(m_dms, std::move(value), &ZorvikStore::dmsChanged);
}

void ZorvikStore::editDms(const std::function<void(QList<ZorvikDm>&)>& edit)
{
    editInPlace(m_dms, edit, &ZorvikStore::dmsChanged);
}

void ZorvikStore::setFriends(QList<ZorvikFriend> value)
{
    assign(m_friends, std::move(value), &ZorvikStore::friendsChanged);
}

void ZorvikStore::editFriends(const std::function<void(QList<ZorvikFriend>&)>& edit)
{
    editInPlace(m_friends, edit, &ZorvikStore::friendsChanged);
}

void ZorvikStore::setDiscoverServers(QList<ZorvikDiscoverServer> value)
{
    assign(m_discoverServers, std::move(value), &ZorvikStore::discoverServersChanged);
}

void ZorvikStore::editDiscoverServers(const std::function<void(QList<ZorvikDiscoverServer>&)>& edit)
{
    editInPlace(m_discoverServers, edit, &ZorvikStore::discoverServersChanged);
}

void ZorvikStore::setVoiceRooms(VoiceRoomMap value)
{
    assign(m_voiceRooms, std::move(value), &ZorvikStore::voiceRoomsChanged);
}

void ZorvikStore::editVoiceRooms(const std::function<void(VoiceRoomMap&)>& edit)
{
    editInPlace(m_voiceRooms, edit, &ZorvikStore::voiceRoomsChanged);
}

void ZorvikStore::setActiveServerId(std::optional<QString> value)
{
    assign(m_activeServerId, std::move(value), &ZorvikStore::activeServerIdChanged);
}

void ZorvikStore::setActiveChannelId(std::optional<QString> value)
{
    assign(m_activeChannelId, std::move(value), &ZorvikStore::activeChannelIdChanged);
}

void ZorvikStore::setMainArea(MainArea value)
{
    assign(m_mainArea, std::move(value), &ZorvikStore::mainAreaChanged);
}

void ZorvikStore::setRightMode(RightSidebarMode value)
{
    assign(m_rightMode, std::move(value), &ZorvikStore::rightModeChanged);
}

// Every call rebuilds the id index and emits messagesReset, whatever the previous list was.
void ZorvikStore::setMessages(QList<ZorvikMessage> value)
{
    m_messages = std::move(value);
    rebuildMessageIndex();
    Q_EMIT messagesReset();
    notify(&ZorvikStore::messagesChanged);
}

// The callback may reorder, insert or remove freely, because the whole index is rebuilt
// afterwards.
void ZorvikStore::editMessages(const std::function<void(QList<ZorvikMessage>&)>& edit)
{
    edit(m_messages);
    rebuildMessageIndex();
    Q_EMIT messagesReset();
    notify(&ZorvikStore::messagesChanged);
}

void ZorvikStore::setHasMoreMessages(bool value)
{
    assign(m_hasMoreMessages, std::move(value), &ZorvikStore::hasMoreMessagesChanged);
}

void ZorvikStore::setPinnedMessages(QList<ZorvikMessage> value)
{
    assign(m_pinnedMessages, std::move(value), &ZorvikStore::pinnedMessagesChanged);
}

void ZorvikStore::editPinnedMessages(const std::function<void(QList<ZorvikMessage>&)>& edit)
{
    editInPlace(m_pinnedMessages, edit, &ZorvikStore::pinnedMessagesChanged);
}

void ZorvikStore::setSearchResults(QList<ZorvikMessage> value)
{
    assign(m_searchResults, std::move(value), &ZorvikStore::searchResultsChanged);
}

void ZorvikStore::editSearchResults(const std::function<void(QList<ZorvikMessage>&)>& edit)
{
    editInPlace(m_searchResults, edit, &ZorvikStore::searchResultsChanged);
}

void ZorvikStore::setServerMembers(QList<ZorvikUser> value)
{
    assign(m_serverMembers, std::move(value), &ZorvikStore::serverMembersChanged);
}

void ZorvikStore::editServerMembers(const std::function<void(QList<ZorvikUser>&)>& edit)
{
    editInPlace(m_serverMembers, edit, &ZorvikStore::serverMembersChanged);
}

void ZorvikStore::setTypingUsers(TypingUserMap value)
{
    assign(m_typingUsers, std::move(value), &ZorvikStore::typingUsersChanged);
}

void ZorvikStore::editTypingUsers(const std::function<void(TypingUserMap&)>& edit)
{
    editInPlace(m_typingUsers, edit, &ZorvikStore::typingUsersChanged);
}

void ZorvikStore::setComposerText(QString value)
{
    assign(m_composerText, std::move(value), &ZorvikStore::composerTextChanged);
}

void ZorvikStore::setReplyTarget(std::optional<ZorvikMessage> value)
{
    assign(m_replyTarget, std::move(value), &ZorvikStore::replyTargetChanged);
}

void ZorvikStore::setEditingTarget(std::optional<ZorvikMessage> value)
{
    assign(m_editingTarget, std::move(value), &ZorvikStore::editingTargetChanged);
}

void ZorvikStore::setPendingAttachments(QList<ZorvikAttachment> value)
{
    assign(m_pendingAttachments, std::move(value), &ZorvikStore::pendingAttachmentsChanged);
}

void ZorvikStore::editPendingAttachments(const std::function<void(QList<ZorvikAttachment>&)>& edit)
{
    editInPlace(m_pendingAttachments, edit, &ZorvikStore::pendingAttachmentsChanged);
}

void ZorvikStore::setIsUploading(bool value)
{
    assign(m_isUploading, std::move(value), &ZorvikStore::isUploadingChanged);
}

void ZorvikStore::setConnectedVoiceChannelId(std::optional<QString> value)
{
    assign(m_connectedVoiceChannelId, std::move(value), &ZorvikStore::connectedVoiceChannelIdChanged);
}

void ZorvikStore::setIsMuted(bool value)
{
    assign(m_isMuted, std::move(value), &ZorvikStore::isMutedChanged);
}

void ZorvikStore::setIsDeafened(bool value)
{
    assign(m_isDeafened, std::move(value), &ZorvikStore::isDeafenedChanged);
}

void ZorvikStore::setIncomingCallChannelId(std::optional<QString> value)
{
    assign(m_incomingCallChannelId, std::move(value), &ZorvikStore::incomingCallChannelIdChanged);
}

void ZorvikStore::setIncomingCallTitle(QString value)
{
    assign(m_incomingCallTitle, std::move(value), &ZorvikStore::incomingCallTitleChanged);
}

void ZorvikStore::setShowSettingsSheet(bool value)
{
    assign(m_showSettingsSheet, std::move(value), &ZorvikStore::showSettingsSheetChanged);
}

void ZorvikStore::setShowCreateServerSheet(bool value)
{
    assign(m_showCreateServerSheet, std::move(value), &ZorvikStore::showCreateServerSheetChanged);
}

void ZorvikStore::setShowCreateChannelSheet(bool value)
{
    assign(m_showCreateChannelSheet, std::move(value), &ZorvikStore::showCreateChannelSheetChanged);
}

void ZorvikStore::setShowPollSheet(bool value)
{
    assign(m_showPollSheet, std::move(value), &ZorvikStore::showPollSheetChanged);
}

void ZorvikStore::setLightboxUrl(std::optional<QString> value)
{
    assign(m_lightboxUrl, std::move(value), &ZorvikStore::lightboxUrlChanged);
}

// bootstrap takes this code, clears it and joins it once the sign-in has finished.
void ZorvikStore::setPendingInviteCode(QString value)
{
    assign(m_pendingInviteCode, std::move(value), &ZorvikStore::pendingInviteCodeChanged);
}
