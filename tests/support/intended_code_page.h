// The ANSI code page a run of the Windows tests is meant for. A plain run is meant for
// Shift-JIS (932), the code page of the systems the program is made for; CTest runs the
// tests of narrow text once more under other code pages, naming each in
// VORNAKEL_TEST_ANSI_CODE_PAGE while Wine is started in a locale that gives it.
#pragma once

#include <windows.h>

#include <cstdlib>

namespace test_support {

inline UINT IntendedAnsiCodePage()
{
    const char* named = std::getenv("VORNAKEL_TEST_ANSI_CODE_PAGE");
    if (named == nullptr || named[0] == '\0') return 932;
    return static_cast<UINT>(std::strtoul(named, nullptr, 10));
}

}  // namespace test_support
