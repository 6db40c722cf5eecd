#pragma once

// Whether the desktop session bus takes a connection. Blocks while a hung bus does not answer,
// so it is only called off the main thread. True where there is no such bus to check.
bool sessionBusReachable();
