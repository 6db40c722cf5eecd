#pragma once

#include <chrono>

// Every delay the store waits on, in one place, so that tests can run them shorter.
struct ZorvikStoreDurations
{
    using ms = std::chrono::milliseconds;

    ms toast{3400};             // a toast line disappears
    ms typingExpiry{4000};      // another user's typing notice expires
    ms ownTypingInterval{2800}; // the own typing notice goes out at most this often
    ms reconnectDelay{2500};    // after the realtime connection failed
    ms voiceRejoinDelay{600};   // after reconnecting while in a voice room
    ms keepAlive{20000};        // ping on the realtime connection
};
