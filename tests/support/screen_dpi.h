// The dots per inch a test program's screen has, against what its run asked for.
#pragma once

#include <windows.h>

#include <cstdlib>
#include <string>

namespace test_support {

// The screen's dots per inch, as a program that is not aware of them per monitor sees.
inline int ScreenDpi()
{
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi;
}

// The dots per inch the run asked Wine for: VORNAKEL_EXPECTED_DPI, which
// scripts/wine-run-high-dpi sets, else the usual 96.
inline int ExpectedScreenDpi()
{
    const char* asked = std::getenv("VORNAKEL_EXPECTED_DPI");
    return asked != nullptr && *asked != '\0' ? std::atoi(asked) : 96;
}

}  // namespace test_support
