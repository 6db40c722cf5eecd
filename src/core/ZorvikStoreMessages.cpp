/*
 * Turns the message features of the chat view into HTTP calls: loading pages of a channel's
 * history, sending, editing and deleting messages, polls, reactions, pins, search and file
 * uploads, plus throttled typing notices over the socket. The coroutines copy the store state they
 * need, suspend on a request, and act on the answer afterwards. sendOrEditMessage, uploadFile and
 * togglePin check a QPointer to the store after each suspension before touching it again. Sending
 * clears the composer before its request and puts the text, reply and attachments back after a
 * failure, but only while the user has typed nothing new in the same channel.
 */
#include "ZorvikStore.h"

#include "StoreRequests.h"
#include "ZorvikResponses.h"

#include <QCoroFuture>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QSet>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

namespace {

const QString messagesPath = QStringLiteral("/api/messages/");

// Channel history, sending and the pinned list all use this route; loadMessages and
// loadPinnedMessages add their own query string after it.
QString channelMessagesPath(const QString& channelId)
{
    return QStringLiteral("/api/channels/") + ZorvikStore::pathSegment(channelId) +
           QStringLiteral("/messages");
}

QString messagePath(const QString& messageId)
{
    return messagesPath + ZorvikStore::pathSegment(messageId);
}

// Chooses the MIME type from the lowercase suffix that uploadFile passes in; a suffix missing from
// the table, or no suffix at all, gets application/octet-stream. For example "Photo.JPG" arrives
// as "jpg" and maps to image/jpeg.
QString mimeTypeFor(const QString& extension)
{
    static const QHash<QString, QString> types{
        {QStringLiteral("png"), QStringLiteral("image/png")},
        {QStringLiteral("jpg"), QStringLiteral("image/jpeg")},
        {QStringLiteral("jpeg"), QStringLiteral("image/jpeg")},
        {QStringLiteral("jfif"), QStringLiteral("image/jpeg")},
        {QStringLiteral("webp"), QStringLiteral("image/webp")},
        {QStringLiteral("gif"), QStringLiteral("image/gif")},
        {QStringLiteral("mp4"), QStringLiteral("video/mp4")},
        {QStringLiteral("mov"), QStringLiteral("video/mp4")},
        {QStringLiteral("mp3"), QStringLiteral("audio/mpeg")},
        {QStringLiteral("m4a"), QStringLiteral("audio/mpeg")},
        {QStringLiteral("wav"), QStringLiteral("audio/mpeg")},
        {QStringLiteral("ogg"), QStringLiteral("audio/mpeg")},
        {QStringLiteral("pdf"), QStringLiteral("application/pdf")},
    };
    return types.value(extension, QStringLiteral("application/octet-stream"));
}

// Letters, digits and - . _ ~ ! $ & ' ( ) * + , / : = @ stay; every other UTF-8 byte, a line break included,
// is escaped, so the name can never break out of its header.
QByteArray encodedFileName(const QString& name)
{
    const QByteArray encoded = QUrl::toPercentEncoding(name, "!$&'()*+,/:=@");
    // A name that encodes to nothing, that is an empty one, goes out under a fixed fallback name,
    // so the header always has a value.
    return encoded.isEmpty() ? QByteArrayLiteral("datei.bin") : encoded;
}

// Serialises an attachment for the send body; a missing size, mime or kind becomes 0,
// application/octet-stream or "file", so all six keys are always present.
QJsonObject attachmentBody(const ZorvikAttachment& a)
{
    return QJsonObject{{QStringLiteral("id"), a.id},
                       {QStringLiteral("url"), a.url},
                       {QStringLiteral("name"), a.name},
                       {QStringLiteral("size"), a.size.value_or(0)},
                       {QStringLiteral("mime"), a.mime.value_or(QStringLiteral("application/octet-stream"))},
                       {QStringLiteral("kind"), a.kind.value_or(QStringLiteral("file"))}};
}

// Only the bytes of a regular file: opening a FIFO blocks, and a device may never end. Checked before opening
// and again on the opened handle, in case the path was swapped in between.
std::optional<QByteArray> readRegularFile(const QString& localPath)
{
    if (!QFileInfo(localPath).isFile())
        return std::nullopt;
    QFile file(localPath);
    if (!file.open(QIODevice::ReadOnly) || file.isSequential())
        return std::nullopt;
    // readAll reports a failed read only through error(), so a partly read file is rejected
    // instead of being uploaded truncated.
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

} // namespace

QCoro::Task<> ZorvikStore::loadMessages(QString channelId, bool older)
{
    // Pages hold at most 60 messages; an older page asks for those before the created_at of the
    // first, that is the oldest, message in the list. With an empty list, an older request loads
    // the newest page instead.
    QString path = channelMessagesPath(channelId) + QStringLiteral("?limit=60");
    if (older && !m_messages.isEmpty())
        path += QStringLiteral("&before=") + QString::number(m_messages.first().created_at);

    auto page = co_await loadRecord<MessagesPageResp>(path);
    // A failed load leaves the list and its flags unchanged.
    if (!page)
        co_return;

    setHasMoreMessages(page->has_more.value_or(false));
    // The user may have switched channels during the request; the page is then dropped, so it
    // cannot replace the new channel's messages.
    if (m_activeChannelId != channelId)
        co_return;

    if (!older) {
        // Messages that arrived by event while the page was on its way are not older than its newest one
        // (the same millisecond is possible); they stay behind the page instead of vanishing from view.
        QSet<QString> pageIds;
        std::optional<qint64> newest;
        for (const ZorvikMessage& m : page->messages) {
            pageIds.insert(m.id);
            // Tracks the newest created_at of the page: for times 100, 250 and 180 it ends at 250,
            // so a local message at 250 with another id is kept and one at 240 is dropped. An
            // empty page leaves it unset, and every local message of the channel is kept.
            newest = std::max(newest.value_or(m.created_at), m.created_at);
        }
        for (const ZorvikMessage& m : m_messages) {
            if (m.channel_id == channelId && !pageIds.contains(m.id) && (!newest || m.created_at >= *newest))
                page->messages.append(m);
        }
        setMessages(std::move(page->messages));
        co_return;
    }
    QList<ZorvikMessage> fresh;
    fresh.reserve(page->messages.size() + m_messages.size());
    // Messages already shown, by id, are skipped, so overlapping pages add no duplicate rows; the
    // rest keep the page's order.
    for (ZorvikMessage& m : page->messages) {
        if (!m_messageIds.contains(m.id))
            fresh.append(std::move(m));
    }
    prependMessages(std::move(fresh));
}

QCoro::Task<> ZorvikStore::sendOrEditMessage()
{
    if (!m_activeChannelId)
        co_return;
    // Channel, raw text and trimmed text are copied first because the members may change while the
    // request is suspended; the untrimmed text is what a failure restores.
    const QString channelId = *m_activeChannelId;
    const QString written = m_composerText;
    const QString text = written.trimmed();
    QPointer<ZorvikStore> self(this);

    // A failed write puts back what the user wrote, unless they have started something new meanwhile.
    const auto mayRestore = [this, channelId] {
        return m_composerText.isEmpty() && m_activeChannelId == channelId;
    };

    // In edit mode only the content is sent; attachments and the reply target are neither sent nor
    // cleared in this branch.
    if (m_editingTarget) {
        // An empty edit does nothing and keeps edit mode and the text.
        if (text.isEmpty())
            co_return;
        const ZorvikMessage target = *m_editingTarget;
        // Edit mode and composer are cleared before the request, so the user can go on writing
        // while it runs.
        setEditingTarget(std::nullopt);
        setComposerText(QString());

        // Bodies are built outside co_await: GCC 12 cannot keep an initializer list across a suspension.
        const QJsonObject body{{QStringLiteral("content"), text}};
        const auto answer = co_await requestRaw(QStringLiteral("PATCH"), messagePath(target.id), body);
        // Stops when the store is gone or the server accepted the change; only a failed edit goes
        // on.
        if (!self || (answer && isAcceptedStatus(answer->status)))
            co_return;
        // A rejected answer shows a fixed message; when there is no answer at all, no toast is
        // shown here.
        if (answer)
            showToast(QStringLiteral("Bearbeitung fehlgeschlagen."));
        if (mayRestore() && !m_editingTarget) {
            // Back in edit mode, so the restored text cannot go out as a new message; a message deleted
            // meanwhile is not edited again, but the text stays.
            if (m_messageIds.contains(target.id))
                setEditingTarget(target);
            setComposerText(written);
        }
        co_return;
    }

    // A message needs text or at least one attachment; whitespace alone counts as empty.
    if (text.isEmpty() && m_pendingAttachments.isEmpty())
        co_return;
    // Reply and attachments are copied before the composer is cleared, since both the body and the
    // restore below need them.
    const std::optional<ZorvikMessage> reply = m_replyTarget;
    const QList<ZorvikAttachment> attachments = m_pendingAttachments;
    QJsonArray attachmentList;
    for (const ZorvikAttachment& a : attachments)
        attachmentList.append(attachmentBody(a));
    QJsonObject body{{QStringLiteral("content"), text}, {QStringLiteral("attachments"), attachmentList}};
    if (reply)
        body.insert(QStringLiteral("reply_to_id"), reply->id);

    setComposerText(QString());
    setReplyTarget(std::nullopt);
    setPendingAttachments({});

    const auto answer = co_await requestRaw(QStringLiteral("POST"), channelMessagesPath(channelId), body);
    if (!self || (answer && isAcceptedStatus(answer->status)))
        co_return;
    if (answer)
        showToast(extractApiError(answer->body));
    else
        showToast(QStringLiteral("Senden fehlgeschlagen."));
    // Once the user has typed something new or switched channels, nothing of the failed message is
    // put back: neither text, reply nor attachments.
    if (!mayRestore())
        co_return;
    setComposerText(written);
    // A reply chosen meanwhile takes precedence, and a reply to a message deleted meanwhile is not
    // restored.
    if (!m_replyTarget && (!reply || m_messageIds.contains(reply->id)))
        setReplyTarget(reply);
    // Files uploaded meanwhile stay, behind the ones that were to go out.
    editPendingAttachments([&](QList<ZorvikAttachment>& pending) { pending = attachments + pending; });
}

// The poll goes out as a message with empty content; the answer is not inspected here.
QCoro::Task<> ZorvikStore::sendPoll(QString question, QStringList options, bool multi)
{
    if (!m_activeChannelId)
        co_return;
    const QJsonObject poll{{QStringLiteral("question"), question},
                           {QStringLiteral("options"), QJsonArray::fromStringList(options)},
                           {QStringLiteral("multi"), multi}};
    const QJsonObject body{{QStringLiteral("content"), QString()}, {QStringLiteral("poll"), poll}};
    co_await requestRaw(QStringLiteral("POST"), channelMessagesPath(*m_activeChannelId), body);
}

QCoro::Task<> ZorvikStore::uploadFile(QString localPath)
{
    // Read on the worker pool: a large file would otherwise hold the window still until it is in memory.
    QPointer<ZorvikStore> self(this);
    // An unreadable, non-regular or empty file ends the upload without a request, before the
    // upload counter moves.
    const std::optional<QByteArray> bytes = co_await QtConcurrent::run(&readRegularFile, localPath);
    if (!self || !bytes || bytes->isEmpty())
        co_return;

    // The counter keeps isUploading true until the last of several overlapping uploads ends: two
    // uploads raise it to 2, and the flag clears only when it is back at 0.
    ++m_uploadsRunning;
    setIsUploading(true);
    const QFileInfo info(localPath);
    // The same MIME type goes out as both X-File-Mime and Content-Type, and the percent-encoded
    // name goes out as X-File-Name.
    const QByteArray mime = mimeTypeFor(info.suffix().toLower()).toLatin1();
    const ZorvikHeaderList headers{
        {"X-File-Name", encodedFileName(info.fileName())}, {"X-File-Mime", mime}, {"Content-Type", mime}};

    const auto answer = co_await requestRaw(QStringLiteral("POST"), QStringLiteral("/api/upload"),
                                            std::nullopt, *bytes, headers);
    if (!self)
        co_return;

    if (!answer) {
        showToast(QStringLiteral("Upload fehlgeschlagen."));
    } else if (const auto upload =
                   isAcceptedStatus(answer->status) ? UploadResp::decode(answer->body) : std::nullopt) {
        editPendingAttachments([&](QList<ZorvikAttachment>& pending) { pending.append(upload->file); });
    } else {
        showToast(extractApiError(answer->body));
    }
    // The clamp holds the counter at 0 once every running upload has ended.
    if (--m_uploadsRunning <= 0) {
        m_uploadsRunning = 0;
        setIsUploading(false);
    }
}

// Every call sends the same POST with the emoji; the answer is not inspected here.
QCoro::Task<> ZorvikStore::toggleReaction(QString messageId, QString emoji)
{
    const QJsonObject body{{QStringLiteral("emoji"), emoji}};
    co_await requestRaw(QStringLiteral("POST"), messagePath(messageId) + QStringLiteral("/reactions"), body);
}

QCoro::Task<> ZorvikStore::votePoll(QString messageId, qint64 optionIndex)
{
    const QJsonObject body{{QStringLiteral("option_index"), optionIndex}};
    co_await requestRaw(QStringLiteral("POST"), messagePath(messageId) + QStringLiteral("/poll-vote"), body);
}

// The deletion is sent with an empty JSON body; the local message list is not changed here.
QCoro::Task<> ZorvikStore::deleteMessage(QString messageId)
{
    co_await requestRaw(QStringLiteral("DELETE"), messagePath(messageId), QJsonObject{});
}

QCoro::Task<> ZorvikStore::togglePin(QString messageId)
{
    QPointer<ZorvikStore> self(this);
    co_await requestRaw(QStringLiteral("POST"), messagePath(messageId) + QStringLiteral("/pin"),
                        QJsonObject{});
    if (!self)
        co_return;
    // Whatever the answer: the panel shows the server's current list.
    if (m_rightMode == RightSidebarMode::pins && m_activeChannelId)
        co_await loadPinnedMessages(*m_activeChannelId);
}

QCoro::Task<> ZorvikStore::loadPinnedMessages(QString channelId)
{
    if (auto pins =
            co_await loadRecord<PinnedResp>(channelMessagesPath(channelId) + QStringLiteral("?pinned=1")))
        setPinnedMessages(std::move(pins->messages));
}

QCoro::Task<> ZorvikStore::searchMessages(QString query)
{
    const QString q = query.trimmed();
    // An empty or whitespace-only query clears the results without any request.
    if (q.isEmpty()) {
        setSearchResults({});
        co_return;
    }
    QString path = QStringLiteral("/api/search?q=") + queryValue(q);
    // Search is scoped to the active server if one is open, else to the open channel, as for a DM;
    // with neither, it is sent unscoped.
    if (m_activeServerId)
        path += QStringLiteral("&server_id=") + queryValue(*m_activeServerId);
    else if (m_activeChannelId)
        path += QStringLiteral("&channel_id=") + queryValue(*m_activeChannelId);

    // A missing results field counts as no hits; a failed request keeps the previous results.
    if (auto found = co_await loadRecord<SearchResp>(path))
        setSearchResults(found->results.value_or(QList<ZorvikMessage>{}));
}

void ZorvikStore::notifyTyping()
{
    if (!m_activeChannelId)
        return;
    const auto now = std::chrono::steady_clock::now();
    // The initial {} is "never": the steady clock's epoch may lie less than the interval in the past.
    if (m_lastTypingSentAt != std::chrono::steady_clock::time_point{} &&
        now - m_lastTypingSentAt <= m_services.durations.ownTypingInterval)
        return;
    // With an interval of 3 s, a notice sent at 0 s blocks the calls at 2 s and 3 s; the next one
    // goes out on the first call after 3 s.
    m_lastTypingSentAt = now;
    sendWs(QJsonObject{{QStringLiteral("type"), QStringLiteral("typing_start")},
                       {QStringLiteral("channel_id"), *m_activeChannelId}});
}
