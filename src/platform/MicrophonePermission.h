#pragma once

#include <functional>

// Access to the microphone. The answer may come on any thread, at once or later; a permission never
// answers after it is destroyed. Linux desktops have no such prompt, so the default grants at once.
class MicrophonePermission
{
public:
    virtual ~MicrophonePermission();

    virtual void request(std::function<void(bool granted)> answer);
};
