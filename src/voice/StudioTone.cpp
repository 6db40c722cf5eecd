/*
 * Turns a duration into a frame count and renders a chord as the mean of its sines under a
 * half-sine window. synthesize uses frameCount twice: once for the buffer length, which is capped
 * at maxFrames, and once for the window's span.
 */
#include "StudioTone.h"

#include <algorithm>
#include <cmath>
#include <numbers>

qsizetype StudioTone::frameCount(double durationMs)
{
    const double frames = durationMs / 1000.0 * sampleRate;
    // NaN and non-positive durations give 0, because the comparison is false for them; the 1e12
    // bound keeps the cast in range.
    return frames > 0.0 ? static_cast<qsizetype>(std::min(frames, 1e12)) : 0;
}

std::vector<float> StudioTone::synthesize(const QList<double>& frequencies, double durationMs)
{
    const qsizetype frames = frameCount(durationMs);
    std::vector<float> samples(static_cast<std::size_t>(std::min(frames, maxFrames)));
    const double voices = static_cast<double>(std::max<qsizetype>(frequencies.size(), 1));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        double sum = 0.0;
        for (double f : frequencies)
            sum += std::sin(2.0 * std::numbers::pi * f * t);
        // The window spans the uncapped frame count. At 140 ms that is 6174 frames: it is 0 at i =
        // 0 and reaches 1 at i = 3087.
        const double window =
            std::sin(std::numbers::pi * static_cast<double>(i) / static_cast<double>(frames));
        samples[i] = static_cast<float>(sum / voices * window * amplitude);
    }
    return samples;
}
