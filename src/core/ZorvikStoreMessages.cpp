#include "ZorvikStore.h"

#include "ZorvikResponses.h"

#include <QSet>

QCoro::Task<> ZorvikStore::loadMessages(QString channelId, bool older)
{
    QString path = QStringLiteral("/api/channels/") + pathSegment(channelId) + QStringLiteral("/messages?limit=60");
    if (older && !m_messages.isEmpty())
        path += QStringLiteral("&before=") + QString::number(m_messages.first().created_at);

    QPointer<ZorvikStore> self(this);
    const auto answer = co_await requestRaw(QStringLiteral("GET"), path);
    if (!self || !answer || answer->status != 200)
        co_return;
    auto page = MessagesPageResp::decode(answer->body);
    if (!page)
        co_return;

    setHasMoreMessages(page->has_more.value_or(false));
    if (m_activeChannelId != channelId)
        co_return;

    if (!older) {
        setMessages(std::move(page->messages));
        co_return;
    }
    QSet<QString> held;
    for (const ZorvikMessage& m : m_messages)
        held.insert(m.id);
    QList<ZorvikMessage> merged;
    for (ZorvikMessage& m : page->messages) {
        if (!held.contains(m.id))
            merged.append(std::move(m));
    }
    merged.append(m_messages);
    setMessages(std::move(merged));
}
