#pragma once

#include "model/ZorvikJson.h"
#include "model/ZorvikRecords.h"

// The small answer records of the store's actions, each read strictly from one REST answer.
// Each record has decode(bytes), which fails as a whole like every other read.

#define ZORVIK_RESPONSE_READERS(Type)                                                                        \
    static std::optional<Type> fromJson(const QJsonValue& value);                                            \
    static std::optional<Type> decode(const QByteArray& body)                                                \
    {                                                                                                        \
        return zorvikDecode<Type>(body);                                                                     \
    }

// A page of messages: GET /api/channels/<id>/messages.
struct MessagesPageResp
{
    std::optional<bool> has_more;
    QList<ZorvikMessage> messages;
    ZORVIK_RESPONSE_READERS(MessagesPageResp)
};

// POST /api/upload.
struct UploadResp
{
    ZorvikAttachment file;
    ZORVIK_RESPONSE_READERS(UploadResp)
};

// Pinned messages: GET /api/channels/<id>/messages?pinned=1.
struct PinnedResp
{
    QList<ZorvikMessage> messages;
    ZORVIK_RESPONSE_READERS(PinnedResp)
};

// GET /api/search.
struct SearchResp
{
    std::optional<QList<ZorvikMessage>> results;
    ZORVIK_RESPONSE_READERS(SearchResp)
};

// GET /api/friends.
struct FriendsResp
{
    QList<ZorvikFriend> friends;
    ZORVIK_RESPONSE_READERS(FriendsResp)
};

// POST /api/dms.
struct DmResp
{
    ZorvikDm dm;
    ZORVIK_RESPONSE_READERS(DmResp)
};

// PATCH /api/users/me.
struct UserResp
{
    ZorvikUser user;
    ZORVIK_RESPONSE_READERS(UserResp)
};

// One server: invite join, server creation, joining a public server, the server summary.
struct ServerResp
{
    ZorvikServer server;
    ZORVIK_RESPONSE_READERS(ServerResp)
};

// POST /api/servers/<id>/channels.
struct ChannelCreatedResp
{
    ZorvikServer server;
    std::optional<ZorvikChannel> channel;
    ZORVIK_RESPONSE_READERS(ChannelCreatedResp)
};

// GET /api/servers/<id>/details.
struct MembersResp
{
    QList<ZorvikUser> members;
    ZORVIK_RESPONSE_READERS(MembersResp)
};

// GET /api/servers/discover.
struct DiscoverResp
{
    QList<ZorvikDiscoverServer> servers;
    ZORVIK_RESPONSE_READERS(DiscoverResp)
};

#undef ZORVIK_RESPONSE_READERS
