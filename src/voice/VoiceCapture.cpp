/*
 * Runs capture buffers through the resampler into a 640-sample frame. Each full frame gets its RMS
 * level and a gate decision, and while speaking it is sent as Base64 u-law. A speaking change is
 * reported only when the exchanged flag actually flips.
 */
#include "VoiceCapture.h"

#include "UlawCodec.h"

#include <cmath>

VoiceCapture::VoiceCapture(Outputs outputs) : m_outputs(std::move(outputs)) {}

void VoiceCapture::begin(double inputSampleRate)
{
    m_resampler = VoiceResampler(inputSampleRate);
    m_pendingCount = 0;
}

void VoiceCapture::feed(std::span<const float> channel0)
{
    m_resampler.feed(channel0, [this](float sample) {
        m_pending[m_pendingCount++] = sample;
        if (m_pendingCount == frameSamples)
            processFrame();
    });
}

void VoiceCapture::reportQuiet()
{
    // Because of the exchange, repeated calls report false at most once until speech starts again.
    if (m_lastSpeaking.exchange(false) && m_outputs.speakingChanged)
        m_outputs.speakingChanged(false);
}

void VoiceCapture::processFrame()
{
    // The count is reset before the frame is read, so the next resampled sample starts a new
    // frame; m_pending itself keeps the finished samples.
    m_pendingCount = 0;
    float sumOfSquares = 0.0f;
    for (float s : m_pending)
        sumOfSquares += s * s;
    const float rms = std::sqrt(sumOfSquares / static_cast<float>(frameSamples));

    const bool speaking = m_gate.next(rms);
    if (m_lastSpeaking.exchange(speaking) != speaking && m_outputs.speakingChanged)
        m_outputs.speakingChanged(speaking);
    if (speaking && m_outputs.frameCaptured)
        m_outputs.frameCaptured(UlawCodec::encodeUlawBase64(m_pending));
}
