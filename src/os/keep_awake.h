// A run that the system's sleep cannot cut. A laptop left alone goes to sleep after
// some minutes of no input, also in the middle of a long run; the run then stops
// until the lid is opened again, or loses a network destination on the way. While a
// KeepAwake lives, the system is told that it is needed (SetThreadExecutionState with
// ES_SYSTEM_REQUIRED, through the platform seam); when the last one ends, it may
// sleep again. The display may still turn off: nobody needs to watch a run.
#pragma once

#include <windows.h>

namespace os {

// The states a run asks for and leaves behind.
inline constexpr EXECUTION_STATE kRunKeepsSystemAwake = ES_CONTINUOUS | ES_SYSTEM_REQUIRED;
inline constexpr EXECUTION_STATE kSystemMaySleep = ES_CONTINUOUS;

class KeepAwake {
public:
    KeepAwake();
    ~KeepAwake();
    KeepAwake(const KeepAwake&) = delete;
    KeepAwake& operator=(const KeepAwake&) = delete;
};

// True while a KeepAwake lives on this thread.
bool IsKeptAwake();

}  // namespace os
