#pragma once

// The end of a process that has used the audio system. Qt 6.4's PulseAudio backend is a library
// global whose destructor, run by the C library's exit handlers, disconnects from the sound server
// without holding the lock of its mainloop while that loop's thread still dispatches the server's
// events; now and then the two meet and the process aborts or crashes after a normal quit. Nothing
// of ours needs those handlers: call this once the application object and everything it owned are
// gone, so windows are closed, files and settings written and worker threads joined.
namespace ProcessEnd {

// Flushes the standard streams and ends the process with `status`, skipping the exit handlers.
[[noreturn]] void endProcess(int status);

} // namespace ProcessEnd
