// A test fixture that replaces the platform calls of platform_seams.h: message boxes
// are recorded and answered with OK, the end of the process is recorded instead of
// carried out, and a chosen allocation or the OS version can be made to fail.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "state/job_state.h"
#include "os/platform_seams.h"

struct RecordedMessage {
    HWND owner;
    std::wstring text;
    std::wstring caption;
    UINT type;
};

class PlatformSeamsTest : public testing::Test {
public:
    // The state the replacements read and write (one test at a time).
    struct Record {
        std::vector<RecordedMessage> messages;
        std::vector<UINT> exitCodes;
        int allocationCount = 0;
        int failingAllocation = 0;  // 1-based; 0: none fails
        int versionQueries = 0;
        std::optional<DWORD> majorVersion;  // reported instead of the real one
        bool versionQueryFails = false;
    };
    static Record& record()
    {
        static Record state;
        return state;
    }

protected:
    void SetUp() override
    {
        record() = Record{};
        m_platform = std::make_unique<os::PlatformGuard>();
        os::PlatformCalls& calls = m_platform->Calls();
        calls.messageBox = [](HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) -> int {
            record().messages.push_back({owner, text, caption, type});
            return IDOK;
        };
        calls.endProcess = [](UINT code) { record().exitCodes.push_back(code); };
        calls.globalAlloc = [](UINT flags, SIZE_T bytes) -> HGLOBAL {
            if (++record().allocationCount == record().failingAllocation) return nullptr;
            return GlobalAlloc(flags, bytes);
        };
        calls.getVersion = [](OSVERSIONINFOW* info) -> BOOL {
            ++record().versionQueries;
            if (record().versionQueryFails) return FALSE;
            const BOOL ok = GetVersionExW(info);
            if (record().majorVersion) info->dwMajorVersion = *record().majorVersion;
            return ok;
        };
    }

    void TearDown() override
    {
        m_platform.reset();
        state::FreeJobState();
    }

    // The replacements are in effect while this lives, from SetUp to TearDown.
    std::unique_ptr<os::PlatformGuard> m_platform;
};
