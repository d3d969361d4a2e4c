// The Save-As dialog and the folder browser, worked on a drive of the scenario's own.
#include "fixture_scenario.h"

namespace e2e::scenario {
namespace {

TEST_F(FixtureScenario, SaveAsShowsTheProposalAndTakesAFullPath)
{
    CreateFolders(drive.Path(L"入力"));
    CreateFolders(drive.Path(L"出力"));
    TargetProcess fixture = StartFixture({L"saveas", ResultPath(), drive.Path(L"入力"), L"proposed.smk"});

    HWND dialog = WaitForFileDialog(fixture);
    ASSERT_TRUE(dialog) << WideToUtf8(DescribeWindows(fixture.Id()));
    EXPECT_EQ(WideToUtf8(CaptionOf(dialog)), "Fixture save");
    EXPECT_EQ(GetFileDialogName(dialog), L"proposed.smk");
    EXPECT_EQ(WideToUtf8(GetFileDialogFolder(fixture, dialog)), WideToUtf8(drive.Path(L"入力")));

    SaveAs(dialog, drive.Path(L"出力\\選んだ名前.smk"));

    ExpectExit(fixture, IDOK);
    EXPECT_EQ(WideToUtf8(Result()), WideToUtf8(drive.Path(L"出力\\選んだ名前.smk")));
}

TEST_F(FixtureScenario, SaveAsTakesABareNameInTheFolderShown)
{
    CreateFolders(drive.Path(L"入力"));
    TargetProcess fixture = StartFixture({L"saveas", ResultPath(), drive.Path(L"入力"), L"proposed.smk"});
    HWND dialog = WaitForFileDialog(fixture);
    ASSERT_TRUE(dialog) << WideToUtf8(DescribeWindows(fixture.Id()));

    SaveAs(dialog, L"bare");

    ExpectExit(fixture, IDOK);
    EXPECT_EQ(WideToUtf8(Result()), WideToUtf8(drive.Path(L"入力\\bare.smk")));
}

TEST_F(FixtureScenario, SaveAsProposingAFullPathOpensThatFolder)
{
    CreateFolders(drive.Path(L"DATA\\proj"));
    CreateFolders(drive.Path(L"other"));
    TargetProcess fixture =
        StartFixture({L"saveas", ResultPath(), drive.Path(L"other"), drive.Path(L"DATA\\proj.smk")});
    HWND dialog = WaitForFileDialog(fixture);
    ASSERT_TRUE(dialog) << WideToUtf8(DescribeWindows(fixture.Id()));

    EXPECT_EQ(GetFileDialogName(dialog), L"proj.smk");
    EXPECT_EQ(WideToUtf8(GetFileDialogFolder(fixture, dialog)), WideToUtf8(drive.Path(L"DATA")));
    SaveWindowPicture(dialog, PicturePath(L"fixture_save_as.png"));

    ClickButton(dialog, IDCANCEL);
    ExpectExit(fixture, IDCANCEL);
    EXPECT_EQ(Result(), L"cancel");
}

// Moves the folder's last-access time by the given number of seconds from now.
void SetLastAccess(const std::wstring& folder, long long secondsFromNow)
{
    HANDLE handle = CreateFileW(folder.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER time{};
    time.LowPart = now.dwLowDateTime;
    time.HighPart = now.dwHighDateTime;
    time.QuadPart += secondsFromNow * 10000000LL;
    const FILETIME access{time.LowPart, time.HighPart};
    EXPECT_TRUE(SetFileTime(handle, nullptr, &access, nullptr));
    CloseHandle(handle);
}

// Wine's browser ignores BFFM_SETSELECTIONW for a folder whose last-access time changed
// after the tree listed it; the Unix file system sets it when the tree first reads a
// folder whose access time is older than its change time (relatime). A day-old access
// time makes that certain, one in the future rules it out: both must work.
class FolderBrowserScenario : public FixtureScenario, public ::testing::WithParamInterface<long long> {};

TEST_P(FolderBrowserScenario, OpensAtItsStartAndTakesTheChosenFolder)
{
    CreateFolders(drive.Path(L"start"));
    CreateFolders(drive.Path(L"target\\下位フォルダ"));
    SetLastAccess(drive.Path(L"target"), GetParam());
    SetLastAccess(drive.Path(L"target\\下位フォルダ"), GetParam());
    TargetProcess fixture = StartFixture({L"browse", ResultPath(), drive.Path(L"start")});

    HWND browser = WaitForFolderBrowser(fixture);
    ASSERT_TRUE(browser) << WideToUtf8(DescribeWindows(fixture.Id()));
    EXPECT_EQ(SelectedFolderName(fixture, browser), L"start");

    ChooseFolder(fixture, browser, drive.Path(L"target\\下位フォルダ"));

    ExpectExit(fixture, IDOK);
    EXPECT_EQ(WideToUtf8(Result()), WideToUtf8(drive.Path(L"target\\下位フォルダ")));
}

INSTANTIATE_TEST_SUITE_P(AccessTimes, FolderBrowserScenario, ::testing::Values(-86400LL * 2, 3600LL));

TEST_F(FixtureScenario, SelectingAFolderThatDoesNotExistIsReported)
{
    CreateFolders(drive.Path(L"start"));
    TargetProcess fixture = StartFixture({L"browse", ResultPath(), drive.Path(L"start")});
    HWND browser = WaitForFolderBrowser(fixture);
    ASSERT_TRUE(browser) << WideToUtf8(DescribeWindows(fixture.Id()));

    EXPECT_THROW(SelectFolder(fixture, browser, drive.Path(L"missing")), std::runtime_error);

    ClickButton(browser, IDCANCEL);
    ExpectExit(fixture, IDCANCEL);
    EXPECT_EQ(Result(), L"cancel");
}

}  // namespace
}  // namespace e2e::scenario
