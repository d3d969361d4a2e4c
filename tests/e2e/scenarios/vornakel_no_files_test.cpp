// Inputs that hold no file at all: an empty folder, a tree of empty folders, a path
// that does not exist. The run shows the no-files warning over the minimized,
// disabled main window, and ends with exit code 0 once the user has read it.
#include "vornakel_scenario.h"

namespace e2e::scenario {
namespace {

struct NoFilesCase {
    const char* name;
    std::vector<std::wstring> folders;  // made below the mapped drive before the run
    std::vector<std::wstring> inputs;   // relative to the mapped drive
};

class NoFilesScenario : public ::testing::TestWithParam<NoFilesCase> {};

TEST_P(NoFilesScenario, WarnsOverTheDisabledMainWindowAndEnds)
{
    MappedDrive drive = MappedDrive::Create();
    for (const std::wstring& folder : GetParam().folders) CreateFolders(drive.Path(folder));
    std::vector<std::wstring> arguments;
    for (const std::wstring& input : GetParam().inputs) arguments.push_back(drive.Path(input));

    TargetProcess vornakel = StartVornakel(arguments);

    HWND box = WaitForMessageBox(vornakel, L"Vornakel");
    ASSERT_TRUE(box) << WideToUtf8(DescribeWindows(vornakel.Id()));
    EXPECT_EQ(WideToUtf8(MessageBoxText(box)), "指定のフォルダにはファイルがありません。");
    EXPECT_EQ(IdentifyMessageBoxIcon(box), MessageBoxIcon::Warning);
    EXPECT_TRUE(HasButton(box, IDOK));
    EXPECT_FALSE(HasButton(box, IDCANCEL));
    ExpectMainWindowBehindDialog(vornakel);
    SaveWindowPicture(box, PicturePath(L"vornakel_no_files_" + Utf8ToWide(GetParam().name) + L".png"));

    AnswerMessageBox(box, IDOK);
    ExpectRunEndsWithExitCodeZero(vornakel);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, NoFilesScenario,
    ::testing::Values(NoFilesCase{"empty_folder", {L"DATA\\empty"}, {L"DATA\\empty"}},
                      NoFilesCase{"tree_of_empty_folders", {L"DATA\\tree\\a\\b", L"DATA\\tree\\c"}, {L"DATA\\tree"}},
                      NoFilesCase{"missing_path", {L"DATA"}, {L"DATA\\not-there.txt"}}),
    [](const ::testing::TestParamInfo<NoFilesCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e::scenario
