#pragma once

#include "VoiceGate.h"
#include "VoiceResampler.h"

#include <QString>
#include <array>
#include <atomic>
#include <functional>
#include <span>

// What becomes of the captured audio: channel 0 decimated to 16 kHz, cut into 640-sample frames
// (40 ms), the level gate, and u-law Base64 text for every frame that is sent. Plain code fed by
// buffers on the capture thread; begin() and reportQuiet() are called while no buffer is fed.
class VoiceCapture
{
public:
    static constexpr std::size_t frameSamples = 640;

    struct Outputs
    {
        std::function<void(bool speaking)> speakingChanged;
        std::function<void(const QString& base64)> frameCaptured;
    };

    explicit VoiceCapture(Outputs outputs);

    // A new capture run: no pending samples, read position 0. The gate's hang-over carries on.
    void begin(double inputSampleRate);
    void feed(std::span<const float> channel0);
    // A buffer that is not used (muted, deafened) or a stopped capture: speaking ends, reported
    // once; pending samples and the gate stay as they are.
    void reportQuiet();

    bool lastSpeaking() const { return m_lastSpeaking.load(); }
    int speakingHoldFrames() const { return m_gate.holdFrames(); }
    double phase() const { return m_resampler.phase(); }

private:
    void processFrame();

    Outputs m_outputs;
    VoiceResampler m_resampler;
    std::array<float, frameSamples> m_pending{};
    std::size_t m_pendingCount = 0;
    VoiceGate m_gate;
    std::atomic<bool> m_lastSpeaking{false};
};
