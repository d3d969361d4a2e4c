// Works the system's modal dialogs of the test's own thread the way a person would:
// the visible dialogs of the thread, one found by its caption, and a driver that
// tries each step at every tick of a timer while the modal window runs.
#pragma once

#include <windows.h>
#include <objbase.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "state/job_state.h"
#include "ui_test_helpers.h"

namespace test_support {

// A test that shows the real modal dialogs: the job state they read (the caption
// "Vornakel") and the apartment the shell's dialogs need, both ended after the test.
class RealDialogsTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(state::AllocateJobState());
        wcscpy_s(theJobState->CaptionText, L"Vornakel");
        m_com = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    }
    void TearDown() override
    {
        if (m_com) CoUninitialize();
        state::FreeJobState();
    }

private:
    bool m_com = false;
};

// Visible dialogs of this thread, newest first as the system lists them.
inline std::vector<HWND> ThreadDialogs()
{
    std::vector<HWND> found;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM list) -> BOOL {
            wchar_t className[32] = {};
            GetClassNameW(window, className, 32);
            if (std::wstring(className) == L"#32770" && IsWindowVisible(window)) {
                reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

inline HWND DialogWithCaption(const std::wstring& caption)
{
    for (HWND dialog : ThreadDialogs()) {
        if (WindowText(dialog) == caption) return dialog;
    }
    return nullptr;
}

// Works a modal window from a timer: each step is tried at every tick until it
// reports that it has done its part. After twenty seconds every dialog of the
// thread is cancelled, so a window that never appears fails the test instead of
// hanging it.
class Driver {
public:
    std::vector<std::function<bool()>> steps;
    bool timedOut = false;

    template <typename Show> auto Run(Show show)
    {
        s_driver = this;
        const UINT_PTR timer = SetTimer(nullptr, 0, 100, Tick);
        auto result = show();
        KillTimer(nullptr, timer);
        s_driver = nullptr;
        return result;
    }

    bool Finished() const { return m_next == steps.size(); }

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
    {
        Driver& driver = *s_driver;
        if (++driver.m_ticks > 200) {
            driver.timedOut = true;
            for (HWND dialog : ThreadDialogs()) PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
            return;
        }
        if (driver.m_next < driver.steps.size() && driver.steps[driver.m_next]()) ++driver.m_next;
    }

    static inline Driver* s_driver = nullptr;
    size_t m_next = 0;
    int m_ticks = 0;
};

}  // namespace test_support
