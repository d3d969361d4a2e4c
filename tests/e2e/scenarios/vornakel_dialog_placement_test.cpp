// The dialogs of an ordinary run open in the middle of the screen, not beside the
// minimized main window in a corner: the key dialog, its warning message box and the
// result dialog.
#include "encrypt_scenario_steps.h"
#include "shell_scenario_steps.h"

namespace e2e::scenario {
namespace {

TEST(DialogPlacementScenario, KeyDialogMessageBoxAndResultDialogAppearCentredOnTheScreen)
{
    MappedDrive drive = MappedDrive::Create();
    CreateFolders(drive.Path(L"DATA"));
    WriteNewFile(drive.Path(L"DATA\\メモ.txt"), "placement\r\n");
    TargetProcess vornakel = StartVornakel({drive.Path(L"DATA\\メモ.txt")});

    HWND keyDialog = WaitForDialog(vornakel, kKeyDialogCaption);
    ASSERT_TRUE(keyDialog) << WideToUtf8(DescribeWindows(vornakel.Id()));
    HWND main = FindMainWindow(vornakel.Id());
    ASSERT_TRUE(main);
    EXPECT_TRUE(IsMinimized(main));
    ExpectCentredOnWorkArea(keyDialog, main);
    CaptureWindowWhenSettled(keyDialog);
    SavePng(CaptureScreen(), PicturePath(L"vornakel_key_dialog_centred_screen.png"));

    // OK without a key: the warning box opens over the key dialog, in the middle too.
    ClickButton(keyDialog, IDOK);
    HWND box = WaitForMessageBox(vornakel, L"Vornakel");
    ASSERT_TRUE(box) << WideToUtf8(DescribeWindows(vornakel.Id()));
    ExpectCentredOnWorkArea(box, main);
    AnswerMessageBox(box, IDOK);
    ASSERT_TRUE(WaitForWindowToClose(box));

    ClickButton(keyDialog, IDCANCEL);
    HWND result = WaitForResultDialog(vornakel);
    ASSERT_TRUE(result) << WideToUtf8(DescribeWindows(vornakel.Id()));
    ExpectCentredOnWorkArea(result, main);
    CloseResultAndExpectExit(vornakel, result);
}

}  // namespace
}  // namespace e2e::scenario
