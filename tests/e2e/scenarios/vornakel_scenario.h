// Shared steps of the scenarios that drive vornakel.exe.
#pragma once

#include "e2e_driver.h"
#include "resources/resource_ids.h"
#include "scenario_environment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace e2e::scenario {

inline constexpr char kMainWindowCaption[] = "Vornakel - 暗号復号";
inline constexpr wchar_t kWelcomeCaption[] = L"ようこそ";
inline constexpr wchar_t kResultCaption[] = L"Vornakel 暗号復号 処理結果";

inline TargetProcess StartVornakel(const std::vector<std::wstring>& arguments)
{
    return TargetProcess::Start(VornakelExe(), arguments);
}

// Every run ends by itself, with exit code 0, on every path.
inline void ExpectRunEndsWithExitCodeZero(TargetProcess& vornakel)
{
    const ExitOutcome outcome = vornakel.WaitForExit();
    ASSERT_TRUE(outcome.exited) << "still running; its windows were:\n" << WideToUtf8(outcome.openWindows);
    EXPECT_EQ(outcome.exitCode, 0u);
}

// While a dialog of the run is open, the main window stays minimized and disabled
// behind it, with the program's caption.
inline void ExpectMainWindowBehindDialog(const TargetProcess& vornakel)
{
    HWND main = FindMainWindow(vornakel.Id());
    ASSERT_TRUE(main) << WideToUtf8(DescribeWindows(vornakel.Id()));
    EXPECT_EQ(WideToUtf8(CaptionOf(main)), kMainWindowCaption);
    EXPECT_TRUE(IsMinimized(main));
    EXPECT_FALSE(IsEnabled(main));
}

// A picture of the main window as it would look restored; it is minimized again after.
inline void SaveMainWindowPicture(const TargetProcess& vornakel, const std::wstring& fileName)
{
    HWND main = FindMainWindow(vornakel.Id());
    ASSERT_TRUE(main) << WideToUtf8(DescribeWindows(vornakel.Id()));
    ShowForPicture restored(main);
    SaveWindowPicture(main, PicturePath(fileName));
}

}  // namespace e2e::scenario
