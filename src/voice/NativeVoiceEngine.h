#pragma once

#include "SerialQueue.h"
#include "VoiceCapture.h"
#include "VoiceEngineControl.h"
#include "platform/AudioDevices.h"

#include <QHash>
#include <QMutex>
#include <QObject>
#include <atomic>
#include <memory>
#include <span>
#include <vector>

class AudioCaptureTap;
class AudioFifoDevice;
class AudioInput;
class MicrophonePermission;
class QAudioSink;
class StudioTonePlayer;

// The client's audio for voice rooms and interface sounds. Captures the microphone into 16 kHz u-law
// frames behind a level gate, plays other users' frames back to back through one 16 kHz output, and
// plays the studio tones. Start, stop, playback and tones run on the engine's own thread (its serial
// queue); captured frames are delivered there, speaking changes on the thread that created the
// engine. Every failure is silent: without a microphone or output the engine simply stays idle.
class NativeVoiceEngine : public QObject, public VoiceEngineControl
{
    Q_OBJECT

public:
    static constexpr int playbackRate = 16000;
    // A received frame longer than one second is dropped, and at most two seconds wait for playback.
    static constexpr qsizetype maxReceivedFrameBytes = playbackRate;
    static constexpr qsizetype maxQueuedPlaybackSamples = 2 * playbackRate;
    static constexpr float minimumGain = 0.001f;

    explicit NativeVoiceEngine(std::unique_ptr<MicrophonePermission> permission,
                               AudioDevices devices = AudioDevices::systemDefaults(),
                               QObject* parent = nullptr);
    ~NativeVoiceEngine() override;

    // Stops capture, playback and tones and ends the engine thread; later calls do nothing.
    // Needs a running application: the last task travels through the event system.
    void shutDown();

    // The process-wide instance, created on first use on the main thread.
    static NativeVoiceEngine& shared();

    void setMuted(bool muted) override { m_isMuted.store(muted); }
    void setDeafened(bool deafened) override { m_isDeafened.store(deafened); }
    bool isMuted() const { return m_isMuted.load(); }
    bool isDeafened() const { return m_isDeafened.load(); }

    void requestMicPermissionAndStart() override;
    void stop() override;
    // `sampleRate` is ignored: every byte is one sample at 16 kHz.
    void enqueueRemoteUlaw(const QString& userId, const QString& base64, int sampleRate) override;
    void playStudioTone(const QList<double>& frequencies, int durationMs = 140) override;

    void setOnFrameCaptured(std::function<void(const QString& base64)> hook) override;
    void setOnSpeakingChanged(std::function<void(bool speaking)> hook) override;

    // Playback gain per sending user, 1.0 when missing; 0.001 or less mutes the user. Caller's thread.
    void setUserVolume(const QString& userId, float gain) { m_userVolumes.insert(userId, gain); }

    // Capture and playback are running (the last start succeeded and no stop came after it).
    bool isRunning() const { return m_running.load(); }

Q_SIGNALS:
    // Carries a speaking change from the capture thread to the thread that created the engine.
    void speakingReported(bool speaking, QPrivateSignal);

private:
    // On the engine thread.
    void startEngineInternal(const QAudioDevice& input, const QAudioDevice& output);
    void stopEngineInternal();
    void onCaptureBuffer(std::span<const float> channel0);
    // From the capture thread: speaking changes go to the engine's own thread, frames stay.
    void reportSpeaking(bool speaking);
    void deliverFrame(const QString& base64);

    std::unique_ptr<MicrophonePermission> m_permission;
    bool m_shutDown = false; // main thread only
    AudioDevices m_devices;

    std::atomic<bool> m_isMuted{false};
    std::atomic<bool> m_isDeafened{false};
    std::atomic<bool> m_running{false};
    // Raised by every start request and every stop; a start whose permission answer comes after a
    // later stop or start finds a newer value and does nothing.
    std::atomic<quint64> m_wanted{0};

    QHash<QString, float> m_userVolumes; // caller's thread only

    QMutex m_frameHookMutex;
    std::shared_ptr<const std::function<void(const QString&)>> m_onFrameCaptured;
    std::function<void(bool)> m_onSpeakingChanged; // thread that created the engine only

    VoiceCapture m_capture; // capture thread; reset and quieted on the engine thread between runs

    // The serial queue. Everything below it is created, used and destroyed there only.
    SerialQueue m_queue;
    std::unique_ptr<AudioFifoDevice> m_playback;
    std::unique_ptr<QAudioSink> m_player;
    std::unique_ptr<AudioCaptureTap> m_tap;
    std::unique_ptr<AudioInput> m_input;
    std::unique_ptr<StudioTonePlayer> m_tones;
    std::vector<float> m_received; // one received frame, expanded
};
