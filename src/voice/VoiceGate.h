#pragma once

// Decides per 640-sample frame whether the user is speaking: a loud frame opens the gate at once,
// and it stays open for 5 more quiet frames (200 ms) so that word endings are not cut off.
class VoiceGate
{
public:
    static constexpr float threshold = 0.008f; // RMS strictly above this is loud
    static constexpr int hangoverFrames = 6;

    // Whether this frame counts as speech.
    bool next(float rms);
    int holdFrames() const { return m_holdFrames; }

private:
    int m_holdFrames = 0;
};
