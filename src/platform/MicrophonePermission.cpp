/*
 * The default request calls the callback with true synchronously, before returning.
 */
#include "MicrophonePermission.h"

MicrophonePermission::~MicrophonePermission() = default;

void MicrophonePermission::request(std::function<void(bool granted)> answer)
{
    answer(true);
}
