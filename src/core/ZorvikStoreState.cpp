#include "ZorvikStore.h"

#include "KeychainStore.h"
#include "LocalCache.h"
#include "NativeNotifier.h"
#include "voice/NativeVoiceEngine.h"
#include "platform/Clipboard.h"

#include <QNetworkAccessManager>
#include <QSettings>
#include <QTimer>

namespace {

const QString themeDefaultsKey = QStringLiteral("zorvik_theme");
constexpr int toastDurationMs = 3400;

} // namespace

ZorvikStore::ZorvikStore(ZorvikEndpoints endpoints, ZorvikStoreServices services, QObject* parent)
    : QObject(parent), m_endpoints(std::move(endpoints)), m_services(services),
      m_network(std::make_shared<QNetworkAccessManager>())
{
    setUpRealtimeTimers();
    // Every property already holds its initial value; the rest follows in order.
    if (m_services.userDefaults) {
        const QString stored = m_services.userDefaults->value(themeDefaultsKey).toString();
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
    m_messages.append(message);
    m_messageIds.insert(message.id);
    Q_EMIT messagesChanged();
    Q_EMIT changed();
}

void ZorvikStore::rebuildMessageIndex()
{
    m_messageIds.clear();
    m_messageIds.reserve(m_messages.size());
    for (const ZorvikMessage& m : m_messages)
        m_messageIds.insert(m.id);
}

ZorvikStore& ZorvikStore::shared()
{
    static QSettings userDefaults;
    static ZorvikStore instance(ZorvikEndpoints::fromBuild(), [] {
        ZorvikStoreServices services{&KeychainStore::shared(), &LocalCache::shared(), &NativeNotifier::shared(),
                                     &userDefaults};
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

void ZorvikStore::showToast(const QString& text)
{
    setToastMessage(text);
    // Cleared only if nothing else took its place; a later equal text is cleared with this one.
    QTimer::singleShot(toastDurationMs, Qt::PreciseTimer, this, [this, text] {
        if (m_toastMessage && *m_toastMessage == text)
            setToastMessage(std::nullopt);
    });
}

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

void ZorvikStore::setTheme(ZorvikTheme value)
{
    m_theme = value;
    persistTheme();
    Q_EMIT themeChanged();
    Q_EMIT changed();
}

void ZorvikStore::setIsAuthenticated(bool value)
{
    m_isAuthenticated = value;
    Q_EMIT isAuthenticatedChanged();
    Q_EMIT changed();
}

void ZorvikStore::setIsBootstrapping(bool value)
{
    m_isBootstrapping = value;
    Q_EMIT isBootstrappingChanged();
    Q_EMIT changed();
}

void ZorvikStore::setRegistrationOpen(bool value)
{
    m_registrationOpen = value;
    Q_EMIT registrationOpenChanged();
    Q_EMIT changed();
}

void ZorvikStore::setConnectionOnline(bool value)
{
    m_connectionOnline = value;
    Q_EMIT connectionOnlineChanged();
    Q_EMIT changed();
}

void ZorvikStore::setAuthError(std::optional<QString> value)
{
    m_authError = std::move(value);
    Q_EMIT authErrorChanged();
    Q_EMIT changed();
}

void ZorvikStore::setToastMessage(std::optional<QString> value)
{
    m_toastMessage = std::move(value);
    Q_EMIT toastMessageChanged();
    Q_EMIT changed();
}

void ZorvikStore::setMe(std::optional<ZorvikUser> value)
{
    m_me = std::move(value);
    Q_EMIT meChanged();
    Q_EMIT changed();
}

void ZorvikStore::setServers(QList<ZorvikServer> value)
{
    m_servers = std::move(value);
    Q_EMIT serversChanged();
    Q_EMIT changed();
}

void ZorvikStore::editServers(const std::function<void(QList<ZorvikServer>&)>& edit)
{
    edit(m_servers);
    Q_EMIT serversChanged();
    Q_EMIT changed();
}

void ZorvikStore::setDms(QList<ZorvikDm> value)
{
    m_dms = std::move(value);
    Q_EMIT dmsChanged();
    Q_EMIT changed();
}

void ZorvikStore::editDms(const std::function<void(QList<ZorvikDm>&)>& edit)
{
    edit(m_dms);
    Q_EMIT dmsChanged();
    Q_EMIT changed();
}

void ZorvikStore::setFriends(QList<ZorvikFriend> value)
{
    m_friends = std::move(value);
    Q_EMIT friendsChanged();
    Q_EMIT changed();
}

void ZorvikStore::editFriends(const std::function<void(QList<ZorvikFriend>&)>& edit)
{
    edit(m_friends);
    Q_EMIT friendsChanged();
    Q_EMIT changed();
}

void ZorvikStore::setDiscoverServers(QList<ZorvikDiscoverServer> value)
{
    m_discoverServers = std::move(value);
    Q_EMIT discoverServersChanged();
    Q_EMIT changed();
}

void ZorvikStore::editDiscoverServers(const std::function<void(QList<ZorvikDiscoverServer>&)>& edit)
{
    edit(m_discoverServers);
    Q_EMIT discoverServersChanged();
    Q_EMIT changed();
}

void ZorvikStore::setVoiceRooms(VoiceRoomMap value)
{
    m_voiceRooms = std::move(value);
    Q_EMIT voiceRoomsChanged();
    Q_EMIT changed();
}

void ZorvikStore::editVoiceRooms(const std::function<void(VoiceRoomMap&)>& edit)
{
    edit(m_voiceRooms);
    Q_EMIT voiceRoomsChanged();
    Q_EMIT changed();
}

void ZorvikStore::setActiveServerId(std::optional<QString> value)
{
    m_activeServerId = std::move(value);
    Q_EMIT activeServerIdChanged();
    Q_EMIT changed();
}

void ZorvikStore::setActiveChannelId(std::optional<QString> value)
{
    m_activeChannelId = std::move(value);
    Q_EMIT activeChannelIdChanged();
    Q_EMIT changed();
}

void ZorvikStore::setMainArea(MainArea value)
{
    m_mainArea = value;
    Q_EMIT mainAreaChanged();
    Q_EMIT changed();
}

void ZorvikStore::setRightMode(RightSidebarMode value)
{
    m_rightMode = value;
    Q_EMIT rightModeChanged();
    Q_EMIT changed();
}

void ZorvikStore::setMessages(QList<ZorvikMessage> value)
{
    m_messages = std::move(value);
    rebuildMessageIndex();
    Q_EMIT messagesChanged();
    Q_EMIT changed();
}

void ZorvikStore::editMessages(const std::function<void(QList<ZorvikMessage>&)>& edit)
{
    edit(m_messages);
    rebuildMessageIndex();
    Q_EMIT messagesChanged();
    Q_EMIT changed();
}

void ZorvikStore::setHasMoreMessages(bool value)
{
    m_hasMoreMessages = value;
    Q_EMIT hasMoreMessagesChanged();
    Q_EMIT changed();
}

void ZorvikStore::setPinnedMessages(QList<ZorvikMessage> value)
{
    m_pinnedMessages = std::move(value);
    Q_EMIT pinnedMessagesChanged();
    Q_EMIT changed();
}

void ZorvikStore::editPinnedMessages(const std::function<void(QList<ZorvikMessage>&)>& edit)
{
    edit(m_pinnedMessages);
    Q_EMIT pinnedMessagesChanged();
    Q_EMIT changed();
}

void ZorvikStore::setSearchResults(QList<ZorvikMessage> value)
{
    m_searchResults = std::move(value);
    Q_EMIT searchResultsChanged();
    Q_EMIT changed();
}

void ZorvikStore::editSearchResults(const std::function<void(QList<ZorvikMessage>&)>& edit)
{
    edit(m_searchResults);
    Q_EMIT searchResultsChanged();
    Q_EMIT changed();
}

void ZorvikStore::setServerMembers(QList<ZorvikUser> value)
{
    m_serverMembers = std::move(value);
    Q_EMIT serverMembersChanged();
    Q_EMIT changed();
}

void ZorvikStore::editServerMembers(const std::function<void(QList<ZorvikUser>&)>& edit)
{
    edit(m_serverMembers);
    Q_EMIT serverMembersChanged();
    Q_EMIT changed();
}

void ZorvikStore::setTypingUsers(TypingUserMap value)
{
    m_typingUsers = std::move(value);
    Q_EMIT typingUsersChanged();
    Q_EMIT changed();
}

void ZorvikStore::editTypingUsers(const std::function<void(TypingUserMap&)>& edit)
{
    edit(m_typingUsers);
    Q_EMIT typingUsersChanged();
    Q_EMIT changed();
}

void ZorvikStore::setComposerText(QString value)
{
    m_composerText = std::move(value);
    Q_EMIT composerTextChanged();
    Q_EMIT changed();
}

void ZorvikStore::setReplyTarget(std::optional<ZorvikMessage> value)
{
    m_replyTarget = std::move(value);
    Q_EMIT replyTargetChanged();
    Q_EMIT changed();
}

void ZorvikStore::setEditingTarget(std::optional<ZorvikMessage> value)
{
    m_editingTarget = std::move(value);
    Q_EMIT editingTargetChanged();
    Q_EMIT changed();
}

void ZorvikStore::setPendingAttachments(QList<ZorvikAttachment> value)
{
    m_pendingAttachments = std::move(value);
    Q_EMIT pendingAttachmentsChanged();
    Q_EMIT changed();
}

void ZorvikStore::editPendingAttachments(const std::function<void(QList<ZorvikAttachment>&)>& edit)
{
    edit(m_pendingAttachments);
    Q_EMIT pendingAttachmentsChanged();
    Q_EMIT changed();
}

void ZorvikStore::setIsUploading(bool value)
{
    m_isUploading = value;
    Q_EMIT isUploadingChanged();
    Q_EMIT changed();
}

void ZorvikStore::setConnectedVoiceChannelId(std::optional<QString> value)
{
    m_connectedVoiceChannelId = std::move(value);
    Q_EMIT connectedVoiceChannelIdChanged();
    Q_EMIT changed();
}

void ZorvikStore::setIsMuted(bool value)
{
    m_isMuted = value;
    Q_EMIT isMutedChanged();
    Q_EMIT changed();
}

void ZorvikStore::setIsDeafened(bool value)
{
    m_isDeafened = value;
    Q_EMIT isDeafenedChanged();
    Q_EMIT changed();
}

void ZorvikStore::setIncomingCallChannelId(std::optional<QString> value)
{
    m_incomingCallChannelId = std::move(value);
    Q_EMIT incomingCallChannelIdChanged();
    Q_EMIT changed();
}

void ZorvikStore::setIncomingCallTitle(QString value)
{
    m_incomingCallTitle = std::move(value);
    Q_EMIT incomingCallTitleChanged();
    Q_EMIT changed();
}

void ZorvikStore::setShowSettingsSheet(bool value)
{
    m_showSettingsSheet = value;
    Q_EMIT showSettingsSheetChanged();
    Q_EMIT changed();
}

void ZorvikStore::setShowCreateServerSheet(bool value)
{
    m_showCreateServerSheet = value;
    Q_EMIT showCreateServerSheetChanged();
    Q_EMIT changed();
}

void ZorvikStore::setShowCreateChannelSheet(bool value)
{
    m_showCreateChannelSheet = value;
    Q_EMIT showCreateChannelSheetChanged();
    Q_EMIT changed();
}

void ZorvikStore::setShowPollSheet(bool value)
{
    m_showPollSheet = value;
    Q_EMIT showPollSheetChanged();
    Q_EMIT changed();
}

void ZorvikStore::setLightboxUrl(std::optional<QString> value)
{
    m_lightboxUrl = std::move(value);
    Q_EMIT lightboxUrlChanged();
    Q_EMIT changed();
}

void ZorvikStore::setPendingInviteCode(QString value)
{
    m_pendingInviteCode = std::move(value);
    Q_EMIT pendingInviteCodeChanged();
    Q_EMIT changed();
}
