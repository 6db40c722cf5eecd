/*
 * Defines the fromJson reader declared by each answer record in the header. The macro gives every
 * record the same body: a tuple of field descriptors, built from ZORVIK_JSON_FIELD entries naming
 * that record's members, is passed with the JSON value to ZorvikJson::readRecord. readRecord
 * returns the record, or none when it cannot read it.
 */
#include "ZorvikResponses.h"

// The field tuple is a function-local static, so it is built on the first call of each type's
// fromJson and reused on every later call.
#define ZORVIK_RESPONSE_READER(Type, ...)                                                                    \
    std::optional<Type> Type::fromJson(const QJsonValue& value)                                              \
    {                                                                                                        \
        static const auto fields = std::tuple{__VA_ARGS__};                                                  \
        return ZorvikJson::readRecord<Type>(value, fields);                                                  \
    }

ZORVIK_RESPONSE_READER(MessagesPageResp, ZORVIK_JSON_FIELD(MessagesPageResp, has_more),
                       ZORVIK_JSON_FIELD(MessagesPageResp, messages))
ZORVIK_RESPONSE_READER(UploadResp, ZORVIK_JSON_FIELD(UploadResp, file))
ZORVIK_RESPONSE_READER(PinnedResp, ZORVIK_JSON_FIELD(PinnedResp, messages))
ZORVIK_RESPONSE_READER(SearchResp, ZORVIK_JSON_FIELD(SearchResp, results))
ZORVIK_RESPONSE_READER(FriendsResp, ZORVIK_JSON_FIELD(FriendsResp, friends))
ZORVIK_RESPONSE_READER(DmResp, ZORVIK_JSON_FIELD(DmResp, dm))
ZORVIK_RESPONSE_READER(UserResp, ZORVIK_JSON_FIELD(UserResp, user))
ZORVIK_RESPONSE_READER(ServerResp, ZORVIK_JSON_FIELD(ServerResp, server))
ZORVIK_RESPONSE_READER(ChannelCreatedResp, ZORVIK_JSON_FIELD(ChannelCreatedResp, server),
                       ZORVIK_JSON_FIELD(ChannelCreatedResp, channel))
ZORVIK_RESPONSE_READER(MembersResp, ZORVIK_JSON_FIELD(MembersResp, members))
ZORVIK_RESPONSE_READER(DiscoverResp, ZORVIK_JSON_FIELD(DiscoverResp, servers))
