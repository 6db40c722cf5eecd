/*
 * A loud frame sets the hold to 6; quiet frames count it down.
 */
#include "VoiceGate.h"

bool VoiceGate::next(float rms)
{
    if (rms > threshold) {
        m_holdFrames = hangoverFrames;
        return true;
    }
    if (m_holdFrames >= 1)
        return --m_holdFrames != 0;
    return false;
}
