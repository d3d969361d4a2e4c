// A run with a plain file, stopped at the key dialog: the main window stays
// minimized, disabled and captioned behind every dialog of the run, the result
// dialog shows the job's cancel line, and the process ends with exit code 0.
#include "vornakel_scenario.h"

namespace e2e::scenario {
namespace {

TEST(RunWindowsScenario, MainWindowStaysBehindTheKeyAndResultDialogs)
{
    MappedDrive drive = MappedDrive::Create();
    CreateFolders(drive.Path(L"DATA"));
    WriteNewFile(drive.Path(L"DATA\\report.txt"), "quarterly figures");

    TargetProcess vornakel = StartVornakel({drive.Path(L"DATA\\report.txt")});

    HWND keyDialog = WaitForDialog(vornakel, L"暗号キーの入力");
    ASSERT_TRUE(keyDialog) << WideToUtf8(DescribeWindows(vornakel.Id()));
    ExpectMainWindowBehindDialog(vornakel);
    SaveMainWindowPicture(vornakel, L"vornakel_main_window.png");
    ExpectMainWindowBehindDialog(vornakel);
    SaveWindowPicture(keyDialog, PicturePath(L"vornakel_key_dialog.png"));

    ClickButton(keyDialog, IDCANCEL);

    HWND resultDialog = WaitForDialog(vornakel, kResultCaption);
    ASSERT_TRUE(resultDialog) << WideToUtf8(DescribeWindows(vornakel.Id()));
    ExpectMainWindowBehindDialog(vornakel);
    EXPECT_EQ(WideToUtf8(GetControlText(resultDialog, IDC_RESULT_TEXT)),
              "ユーザーの操作により暗号処理を中止しました。\r\n");
    SaveWindowPicture(resultDialog, PicturePath(L"vornakel_result_dialog.png"));

    ClickButton(resultDialog, IDOK);
    ExpectRunEndsWithExitCodeZero(vornakel);
    EXPECT_EQ(ReadFileBytes(drive.Path(L"DATA\\report.txt")), "quarterly figures");
}

}  // namespace
}  // namespace e2e::scenario
