/*
 * Both functions query QMediaDevices on every call, so a changed system default takes effect at
 * the next start.
 */
#include "AudioDevices.h"

#include <QMediaDevices>

AudioDevices AudioDevices::systemDefaults()
{
    return {[] { return QMediaDevices::defaultAudioInput(); },
            [] { return QMediaDevices::defaultAudioOutput(); }};
}
