#pragma once

#include "MessageIdIndex.h"
#include "ZorvikStoreDurations.h"
#include "model/ZorvikAttachment.h"
#include "model/ZorvikChannel.h"
#include "model/ZorvikDiscoverServer.h"
#include "model/ZorvikDm.h"
#include "model/ZorvikEndpoints.h"
#include "model/ZorvikFriend.h"
#include "model/ZorvikMessage.h"
#include "model/ZorvikServer.h"
#include "model/ZorvikTheme.h"
#include "model/ZorvikUser.h"
#include "model/ZorvikVoiceParticipant.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QSettings;
class KeychainStore;
class LocalCache;
class NativeNotifier;
class QTimer;
class QWebSocket;
class VoiceEngineControl;

// What the main stage shows.
enum class MainArea
{
    friends,
    discover,
    chat,
    voiceStage
};

// What the right panel shows.
enum class RightSidebarMode
{
    none,
    members,
    pins,
    search
};

using VoiceRoomMap = QMap<QString, QList<ZorvikVoiceParticipant>>;
using TypingUserMap = QMap<QString, QString>;

// The services the store works through; they must outlive the store.
struct ZorvikStoreServices
{
    KeychainStore* keychain = nullptr;
    LocalCache* cache = nullptr;
    NativeNotifier* notifier = nullptr;
    QSettings* userDefaults = nullptr;
    int requestTimeoutMs = 25000;
    VoiceEngineControl* voice = nullptr;
    // Puts a text on the system clipboard (QClipboard in the app; tests record it).
    std::function<void(const QString&)> copyToClipboard;
    ZorvikStoreDurations durations;
};

// A REST answer: the body and the HTTP status (0 when the answer was not HTTP).
struct ZorvikHttpResponse
{
    QByteArray body;
    int status = 0;
};

using ZorvikHeaderList = QList<QPair<QByteArray, QByteArray>>;

// The client's single state object. Every assignment to an observable property notifies,
// also when the value is equal; each property has its own signal, and changed() covers them all.
//
// For views: connect to the per-property signals of what you show (serversChanged, messagesChanged,
// ...), never to changed(): one realtime event assigns several properties and would rebuild you
// several times. Compare before rebuilding, since equal assignments notify too.
class ZorvikStore : public QObject
{
    Q_OBJECT

public:
    ZorvikStore(ZorvikEndpoints endpoints, ZorvikStoreServices services, QObject* parent = nullptr);
    ~ZorvikStore() override;

    // The process-wide instance, built from the build constants on first use (main thread).
    static ZorvikStore& shared();

    const ZorvikEndpoints& endpoints() const { return m_endpoints; }

    // Observable properties.
    ZorvikTheme theme() const { return m_theme; }
    bool isAuthenticated() const { return m_isAuthenticated; }
    bool isBootstrapping() const { return m_isBootstrapping; }
    bool registrationOpen() const { return m_registrationOpen; }
    bool connectionOnline() const { return m_connectionOnline; }
    const std::optional<QString>& authError() const { return m_authError; }
    const std::optional<QString>& toastMessage() const { return m_toastMessage; }
    const std::optional<ZorvikUser>& me() const { return m_me; }
    const QList<ZorvikServer>& servers() const { return m_servers; }
    const QList<ZorvikDm>& dms() const { return m_dms; }
    const QList<ZorvikFriend>& friends() const { return m_friends; }
    const QList<ZorvikDiscoverServer>& discoverServers() const { return m_discoverServers; }
    const VoiceRoomMap& voiceRooms() const { return m_voiceRooms; }
    const std::optional<QString>& activeServerId() const { return m_activeServerId; }
    const std::optional<QString>& activeChannelId() const { return m_activeChannelId; }
    MainArea mainArea() const { return m_mainArea; }
    RightSidebarMode rightMode() const { return m_rightMode; }
    const QList<ZorvikMessage>& messages() const { return m_messages; }
    bool hasMoreMessages() const { return m_hasMoreMessages; }
    const QList<ZorvikMessage>& pinnedMessages() const { return m_pinnedMessages; }
    const QList<ZorvikMessage>& searchResults() const { return m_searchResults; }
    const QList<ZorvikUser>& serverMembers() const { return m_serverMembers; }
    const TypingUserMap& typingUsers() const { return m_typingUsers; }
    const QString& composerText() const { return m_composerText; }
    const std::optional<ZorvikMessage>& replyTarget() const { return m_replyTarget; }
    const std::optional<ZorvikMessage>& editingTarget() const { return m_editingTarget; }
    const QList<ZorvikAttachment>& pendingAttachments() const { return m_pendingAttachments; }
    bool isUploading() const { return m_isUploading; }
    const std::optional<QString>& connectedVoiceChannelId() const { return m_connectedVoiceChannelId; }
    bool isMuted() const { return m_isMuted; }
    bool isDeafened() const { return m_isDeafened; }
    const std::optional<QString>& incomingCallChannelId() const { return m_incomingCallChannelId; }
    const QString& incomingCallTitle() const { return m_incomingCallTitle; }
    bool showSettingsSheet() const { return m_showSettingsSheet; }
    bool showCreateServerSheet() const { return m_showCreateServerSheet; }
    bool showCreateChannelSheet() const { return m_showCreateChannelSheet; }
    bool showPollSheet() const { return m_showPollSheet; }
    const std::optional<QString>& lightboxUrl() const { return m_lightboxUrl; }
    const QString& pendingInviteCode() const { return m_pendingInviteCode; }

    void setTheme(ZorvikTheme value);
    void setIsAuthenticated(bool value);
    void setIsBootstrapping(bool value);
    void setRegistrationOpen(bool value);
    void setConnectionOnline(bool value);
    void setAuthError(std::optional<QString> value);
    void setToastMessage(std::optional<QString> value);
    void setMe(std::optional<ZorvikUser> value);
    void setServers(QList<ZorvikServer> value);
    void setDms(QList<ZorvikDm> value);
    void setFriends(QList<ZorvikFriend> value);
    void setDiscoverServers(QList<ZorvikDiscoverServer> value);
    void setVoiceRooms(VoiceRoomMap value);
    void setActiveServerId(std::optional<QString> value);
    void setActiveChannelId(std::optional<QString> value);
    void setMainArea(MainArea value);
    void setRightMode(RightSidebarMode value);
    void setMessages(QList<ZorvikMessage> value);
    void setHasMoreMessages(bool value);
    void setPinnedMessages(QList<ZorvikMessage> value);
    void setSearchResults(QList<ZorvikMessage> value);
    void setServerMembers(QList<ZorvikUser> value);
    void setTypingUsers(TypingUserMap value);
    void setComposerText(QString value);
    void setReplyTarget(std::optional<ZorvikMessage> value);
    void setEditingTarget(std::optional<ZorvikMessage> value);
    void setPendingAttachments(QList<ZorvikAttachment> value);
    void setIsUploading(bool value);
    void setConnectedVoiceChannelId(std::optional<QString> value);
    void setIsMuted(bool value);
    void setIsDeafened(bool value);
    void setIncomingCallChannelId(std::optional<QString> value);
    void setIncomingCallTitle(QString value);
    void setShowSettingsSheet(bool value);
    void setShowCreateServerSheet(bool value);
    void setShowCreateChannelSheet(bool value);
    void setShowPollSheet(bool value);
    void setLightboxUrl(std::optional<QString> value);
    void setPendingInviteCode(QString value);

    // Edits in place; one notification, as one assignment.
    void editServers(const std::function<void(QList<ZorvikServer>&)>& edit);
    // Edits in place; one notification, as one assignment.
    void editDms(const std::function<void(QList<ZorvikDm>&)>& edit);
    // Edits in place; one notification, as one assignment.
    void editFriends(const std::function<void(QList<ZorvikFriend>&)>& edit);
    // Edits in place; one notification, as one assignment.
    void editDiscoverServers(const std::function<void(QList<ZorvikDiscoverServer>&)>& edit);
    // Edits in place; one notification, as one assignment.
    void editVoiceRooms(const std::function<void(VoiceRoomMap&)>& edit);
    // Edits in place; one notification, as one assignment.
    void editMessages(const std::function<void(QList<ZorvikMessage>&)>& edit);
    // Edits in place; one notification, as one assignment.
    void editServerMembers(const std::function<void(QList<ZorvikUser>&)>& edit);
    // Edits in place; one notification, as one assignment.
    void editTypingUsers(const std::function<void(TypingUserMap&)>& edit);
    // Edits in place; one notification, as one assignment.
    void editPendingAttachments(const std::function<void(QList<ZorvikAttachment>&)>& edit);

    // Derived, computed on every read.
    std::optional<ZorvikServer> activeServer() const;
    std::optional<ZorvikChannel> activeChannel() const;

    // Shows the text as the toast line for durations.toast (3.4 s).
    void showToast(const QString& text);

    // REST transport: body and status, or none when no HTTP answer came (bad address, no connection,
    // timeout, TLS failure). Status checks are the caller's.
    QCoro::Task<std::optional<ZorvikHttpResponse>>
    requestRaw(QString method, QString path, std::optional<QJsonObject> jsonBody = std::nullopt,
               std::optional<QByteArray> rawData = std::nullopt, ZorvikHeaderList extraHeaders = {});
    // The one German line shown for a failed answer.
    static QString extractApiError(const QByteArray& body);

    // An id or code as exactly one percent-encoded path segment, so it can never change the endpoint.
    static QString pathSegment(const QString& id);
    // A query value, percent-encoded.
    static QString queryValue(const QString& value);

    // Session.
    QCoro::Task<> bootstrap();
    QCoro::Task<> login(QString username, QString password);
    QCoro::Task<> registerAccount(QString username, QString displayName, QString email, QString password);
    QCoro::Task<> logout();
    QCoro::Task<> joinInvite(QString code);
    static QString normalizeInviteCode(const QString& text, const QString& apiBase);

    // Realtime connection.
    void connectWebSocket();
    void disconnectWebSocket();
    // Sends one message on the connection, if there is one; otherwise it is dropped.
    void sendWs(const QJsonObject& message);
    // Applies one event the server pushed.
    void handleWsEvent(const QByteArray& data);

    // Messages.
    QCoro::Task<> loadMessages(QString channelId, bool older);
    QCoro::Task<> sendOrEditMessage();
    QCoro::Task<> sendPoll(QString question, QStringList options, bool multi);
    QCoro::Task<> uploadFile(QString localPath);
    QCoro::Task<> toggleReaction(QString messageId, QString emoji);
    QCoro::Task<> votePoll(QString messageId, qint64 optionIndex);
    QCoro::Task<> deleteMessage(QString messageId);
    QCoro::Task<> togglePin(QString messageId);
    QCoro::Task<> loadPinnedMessages(QString channelId);
    QCoro::Task<> searchMessages(QString query);
    void notifyTyping();

    // Voice room control.
    void joinVoiceRoom(const QString& channelId);
    void leaveVoiceRoom();
    void toggleMute();
    void toggleDeafen();
    void sendSoundCue(const QString& cue);

    // Navigation: synchronous selections that start their loads as separate tasks.
    void selectHomeFriends();
    void selectDiscover();
    void selectServer(const ZorvikServer& server);
    void selectChannel(const ZorvikChannel& channel);
    void selectDm(const ZorvikDm& dm);
    QCoro::Task<> loadDiscoverServers();
    QCoro::Task<> loadServerMembers(QString serverId);
    QCoro::Task<> createServer(QString name, QString templateName, bool isPublic);
    QCoro::Task<> createInviteForActiveServer();
    QCoro::Task<> createChannel(QString name, QString type);
    QCoro::Task<> leaveActiveServer();
    QCoro::Task<> joinPublicServer(QString serverId);

    // Friends, conversations and profile.
    QCoro::Task<> sendFriendRequest(QString username);
    QCoro::Task<> refreshFriends();
    QCoro::Task<> respondFriendRequest(QString userId, QString action);
    QCoro::Task<> openOrCreateDm(QString targetUserId);
    QCoro::Task<> updateProfile(QString displayName, QString status, QString customStatus, QString bio);

    // A read-only view of the private session token, for the transport's tests.
    std::optional<QString> sessionTokenForTesting() const { return m_sessionToken; }

Q_SIGNALS:
    void changed();
    void themeChanged();
    void isAuthenticatedChanged();
    void isBootstrappingChanged();
    void registrationOpenChanged();
    void connectionOnlineChanged();
    void authErrorChanged();
    void toastMessageChanged();
    void meChanged();
    void serversChanged();
    void dmsChanged();
    void friendsChanged();
    void discoverServersChanged();
    void voiceRoomsChanged();
    void activeServerIdChanged();
    void activeChannelIdChanged();
    void mainAreaChanged();
    void rightModeChanged();
    void messagesChanged();
    // How `messages` changed, sent just before messagesChanged(), so a list view can apply the change
    // to the rows it touches instead of rebuilding. Anything else is announced as a reset.
    void messagesAppended(qsizetype first, qsizetype count); // at the end
    void messagesPrepended(qsizetype count);                 // an older page in front
    void messageReplaced(qsizetype index);                   // same id, new value
    void messageRemoved(qsizetype index, QString id);
    void messagesReset();
    void hasMoreMessagesChanged();
    void pinnedMessagesChanged();
    void searchResultsChanged();
    void serverMembersChanged();
    void typingUsersChanged();
    void composerTextChanged();
    void replyTargetChanged();
    void editingTargetChanged();
    void pendingAttachmentsChanged();
    void isUploadingChanged();
    void connectedVoiceChannelIdChanged();
    void isMutedChanged();
    void isDeafenedChanged();
    void incomingCallChannelIdChanged();
    void incomingCallTitleChanged();
    void showSettingsSheetChanged();
    void showCreateServerSheetChanged();
    void showCreateChannelSheetChanged();
    void showPollSheetChanged();
    void lightboxUrlChanged();
    void pendingInviteCodeChanged();
    // The tokens came from the keychain and the snapshot, if any, is shown; requests wait for this.
    void sessionRestored();

private:
    using Notifier = void (ZorvikStore::*)();
    // Emits the property's own signal, then the aggregate one.
    void notify(Notifier propertyChanged)
    {
        Q_EMIT(this->*propertyChanged)();
        Q_EMIT changed();
    }
    template <typename T> void assign(T& field, T value, Notifier propertyChanged)
    {
        field = std::move(value);
        notify(propertyChanged);
    }
    template <typename T>
    void editInPlace(T& field, const std::function<void(T&)>& edit, Notifier propertyChanged)
    {
        edit(field);
        notify(propertyChanged);
    }

    // A load: acts only on status 200 and a readable answer; anything else ends silently in none.
    // None also when the store is gone after the wait, so the caller may go on only with a value.
    template <typename Response> QCoro::Task<std::optional<Response>> loadRecord(QString path);
    // An action: an accepted (200 to 299) readable answer, else the server's error line as a toast;
    // no HTTP answer at all and a store gone meanwhile end silently in none.
    template <typename Response>
    QCoro::Task<std::optional<Response>> performAction(QString method, QString path, QJsonObject body);

    QCoro::Task<> restoreSession();
    QCoro::Task<> signInOrRegister(QString path, QJsonObject body);
    void persistTheme();
    void clearAccountState();
    void openConversation(const QString& channelId);
    void setUpRealtimeTimers();
    void scheduleReconnect();
    void reconnectNow();
    void cancelVoiceRejoin();
    void putJoinedServer(const ZorvikServer& server);
    QCoro::Task<> markRead(QString channelId);
    QCoro::Task<> refreshServer(QString serverId);
    void onHello(const QJsonObject& event);
    void onMessageCreated(const QJsonObject& event);
    void onMessageUpdated(const QJsonObject& event);
    void onMessageDeleted(const QJsonObject& event);
    void forgetTargetsOf(const QString& messageId);
    void onTyping(const QJsonObject& event);
    void onVoiceRoomState(const QJsonObject& event);
    void onVoiceSpeaking(const QJsonObject& event);
    void onVoiceAudio(const QJsonObject& event);
    void onVoiceCue(const QJsonObject& event);
    void onVoiceKicked(const QJsonObject& event);
    void onCallIncoming(const QJsonObject& event);
    void onServerStructureUpdated(const QJsonObject& event);
    void onPresenceUpdate(const QJsonObject& event);
    void rebuildMessageIndex();
    void appendMessage(const ZorvikMessage& message);
    void prependMessages(QList<ZorvikMessage> older);
    void replaceMessage(qsizetype index, const ZorvikMessage& message);
    void removeMessage(qsizetype index);
    void installVoiceHooks();
    void sendCapturedFrame(const QString& frame);
    void applyOwnSpeaking(bool speaking);
    void sendVoiceState();
    void zeroDmUnread(const QString& id);

    ZorvikEndpoints m_endpoints;
    ZorvikStoreServices m_services;
    // Shared with requests in flight, so an answer arriving after the store is gone finds it alive.
    std::shared_ptr<QNetworkAccessManager> m_network;

    ZorvikTheme m_theme = ZorvikTheme::graphite;
    bool m_isAuthenticated = false;
    bool m_isBootstrapping = true;
    bool m_registrationOpen = true;
    bool m_connectionOnline = false;
    std::optional<QString> m_authError = std::nullopt;
    std::optional<QString> m_toastMessage = std::nullopt;
    std::optional<ZorvikUser> m_me = std::nullopt;
    QList<ZorvikServer> m_servers;
    QList<ZorvikDm> m_dms;
    QList<ZorvikFriend> m_friends;
    QList<ZorvikDiscoverServer> m_discoverServers;
    VoiceRoomMap m_voiceRooms;
    std::optional<QString> m_activeServerId = std::nullopt;
    std::optional<QString> m_activeChannelId = std::nullopt;
    MainArea m_mainArea = MainArea::friends;
    RightSidebarMode m_rightMode = RightSidebarMode::members;
    QList<ZorvikMessage> m_messages;
    bool m_hasMoreMessages = false;
    QList<ZorvikMessage> m_pinnedMessages;
    QList<ZorvikMessage> m_searchResults;
    QList<ZorvikUser> m_serverMembers;
    TypingUserMap m_typingUsers;
    QString m_composerText;
    std::optional<ZorvikMessage> m_replyTarget = std::nullopt;
    std::optional<ZorvikMessage> m_editingTarget = std::nullopt;
    QList<ZorvikAttachment> m_pendingAttachments;
    bool m_isUploading = false;
    std::optional<QString> m_connectedVoiceChannelId = std::nullopt;
    bool m_isMuted = false;
    bool m_isDeafened = false;
    std::optional<QString> m_incomingCallChannelId = std::nullopt;
    QString m_incomingCallTitle;
    bool m_showSettingsSheet = false;
    bool m_showCreateServerSheet = false;
    bool m_showCreateChannelSheet = false;
    bool m_showPollSheet = false;
    std::optional<QString> m_lightboxUrl = std::nullopt;
    QString m_pendingInviteCode;

    // The open conversation's message ids, in step with m_messages, so events never scan the list.
    MessageIdIndex m_messageIds;

    bool m_sessionRestored = false;
    std::optional<QString> m_sessionToken;
    // Raised whenever an account's session ends; answers to older requests are dropped.
    quint64 m_sessionGeneration = 0;
    std::optional<QString> m_csrfToken;
    std::chrono::steady_clock::time_point m_lastTypingSentAt{};
    int m_uploadsRunning = 0; // isUploading holds while any of them runs

    QPointer<QWebSocket> m_webSocket;
    QStringList m_wsOutbox; // text sent while the current connection is still handshaking
    QTimer* m_wsPingTimer = nullptr;
    QTimer* m_reconnectTimer = nullptr;
    QTimer* m_voiceRejoinTimer = nullptr;
    std::optional<QString> m_voiceRejoinChannelId;
};
