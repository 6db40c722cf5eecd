#pragma once

#include <QList>
#include <QString>
#include <functional>

// What the store drives on the voice engine. NativeVoiceEngine is the real one; the store only
// knows this face of it, so store tests can run without an audio device.
class VoiceEngineControl
{
public:
    virtual ~VoiceEngineControl() = default;

    // Copied from the store's flags on join and on every toggle.
    virtual void setMuted(bool muted) = 0;
    virtual void setDeafened(bool deafened) = 0;

    // Stops a running capture, asks for the microphone and starts capturing; returns at once.
    virtual void requestMicPermissionAndStart() = 0;
    virtual void stop() = 0;

    // Plays one received Base64 u-law frame of another user.
    virtual void enqueueRemoteUlaw(const QString& userId, const QString& base64, int sampleRate) = 0;
    // A short chord of the given frequencies; silent while deafened.
    virtual void playStudioTone(const QList<double>& frequencies, int durationMs = 140) = 0;

    // Captured frames arrive on the capture thread, speaking changes on the main thread.
    virtual void setOnFrameCaptured(std::function<void(const QString& base64)> hook) = 0;
    virtual void setOnSpeakingChanged(std::function<void(bool speaking)> hook) = 0;
};
