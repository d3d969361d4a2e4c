// Settings of the Wine prefix that the scenarios need.
#pragma once

#include <string_view>

namespace e2e {

// Lets Wine place the program's windows and draw their frames itself. Under a bare X
// server Wine otherwise leaves both to a window manager that is not there: pictures
// show a black strip instead of the caption, and every shown window waits about two
// seconds for an answer. Written per program
// (HKCU\Software\Wine\AppDefaults\<program>\X11 Driver: Managed = N, Decorated = N),
// so nothing else in the prefix changes; it takes effect for programs started after
// it. Throws std::runtime_error when the registry cannot be written.
void UseUnmanagedWineWindows(std::wstring_view programFileName);

}  // namespace e2e
