#include "ZorvikStore.h"

// Voice rooms arrive with the audio engine; until then no room can be joined.
void ZorvikStore::joinVoiceRoom(const QString& channelId)
{
    Q_UNUSED(channelId);
}

void ZorvikStore::leaveVoiceRoom() {}
