// Free-space figures for the tests: while a FreeSpaceFigures lives, every volume
// reports the bytes it is given as free for the caller (through the platform seam,
// os/platform_seams.h), and the folders asked about are recorded.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "os/platform_seams.h"

namespace test_support {

class FreeSpaceFigures {
public:
    explicit FreeSpaceFigures(uint64_t freeBytes)
    {
        Set(freeBytes);
        Asked().clear();
        m_guard.Calls().diskFreeSpace = &Report;
    }

    // From now on every volume has `freeBytes` free for the caller.
    static void Set(uint64_t freeBytes) { FreeBytes() = freeBytes; }

    // The folders asked about, in order.
    static std::vector<std::wstring>& Asked()
    {
        static std::vector<std::wstring> asked;
        return asked;
    }

private:
    static uint64_t& FreeBytes()
    {
        static uint64_t bytes = 0;
        return bytes;
    }

    static BOOL WINAPI Report(LPCWSTR folder, PULARGE_INTEGER freeForCaller, PULARGE_INTEGER total,
                              PULARGE_INTEGER freeOnVolume)
    {
        Asked().push_back(folder);
        // The volume has twice as much free as the caller may use: a quota.
        if (freeForCaller != nullptr) freeForCaller->QuadPart = FreeBytes();
        if (freeOnVolume != nullptr) freeOnVolume->QuadPart = FreeBytes() * 2;
        if (total != nullptr) total->QuadPart = FreeBytes() * 4;
        return TRUE;
    }

    os::PlatformGuard m_guard;
};

}  // namespace test_support
