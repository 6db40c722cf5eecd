#pragma once

#include <QAudioDevice>
#include <functional>

// Which input and output the voice engine opens; asked on the caller's thread at each start or tone.
struct AudioDevices
{
    std::function<QAudioDevice()> input;
    std::function<QAudioDevice()> output;

    // The system's default microphone and speaker (QMediaDevices).
    static AudioDevices systemDefaults();
};
