#pragma once

#include <QList>
#include <QtGlobal>
#include <vector>

// The short chords of the interface: joining and leaving a room, sound cues, incoming calls.
class StudioTone
{
public:
    static constexpr int sampleRate = 44100;
    static constexpr double amplitude = 0.12;
    static constexpr int defaultDurationMs = 140;
    // A tone is cut off after this long.
    static constexpr qsizetype maxFrames = sampleRate;

    // durationMs / 1000 x 44100, truncated: 140 ms give 6174 frames.
    static qsizetype frameCount(double durationMs);

    // The mean of the frequencies' sines under a half-sine window, at `amplitude`; no frequencies
    // give silence. At most maxFrames samples of the full tone.
    static std::vector<float> synthesize(const QList<double>& frequencies, double durationMs);
};
