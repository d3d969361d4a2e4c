// Settings of the Wine prefix that the scenarios need.
#pragma once

#include <string_view>

namespace e2e {

// Lets Wine draw the caption and frame of the program's windows itself. Under a bare
// X server (no window manager) Wine otherwise leaves the frame to a window manager
// that is not there, and pictures show a black strip instead of the caption. Written
// per program (HKCU\Software\Wine\AppDefaults\<program>\X11 Driver, Decorated = N),
// so nothing else in the prefix changes; it takes effect for programs started after
// it. Throws std::runtime_error when the registry cannot be written.
void LetWineDrawWindowFrames(std::wstring_view programFileName);

}  // namespace e2e
