#pragma once

#include <QList>
#include <QString>

// What the store's event handling needs of the voice engine: received frames, tones, stop.
class ZorvikVoiceOutput
{
public:
    virtual ~ZorvikVoiceOutput() = default;
    virtual void enqueueRemoteUlaw(const QString& userId, const QString& base64, int sampleRate) = 0;
    virtual void playStudioTone(const QList<double>& frequencies, int durationMs) = 0;
    virtual void stop() = 0;
};
