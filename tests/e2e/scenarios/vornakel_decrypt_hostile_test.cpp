// A crafted container double-clicked: entries whose stored paths would land outside
// the chosen folder, or on a device name, are refused one by one with their Error
// lines, the sound entries around them are restored, and nothing appears anywhere
// else on the drive.
#include "decrypt_scenario_steps.h"

#include "container_writer.h"

#include <algorithm>

namespace e2e::scenario {
namespace {

using test_support::ContainerWriter;
using test_support::WrittenEntry;

// Four file entries go into one container, and the run must restore the two sound ones and refuse
// the other two one by one, without any of them stopping the run or writing outside the chosen
// folder.
TEST(DecryptHostileScenario, RefusedEntriesCostThemselvesOnlyAndNothingLandsOutsideTheChosenFolder)
{
    MappedDrive drive = MappedDrive::Create();
    const std::wstring base = L"C:\\SRC";
    // The order matters: the result lines must keep it. The second path climbs three folders from
    // proj, so below RESTORE\inner\proj it would end at the drive root. The third is named CON, a
    // device name.
    const std::vector<WrittenEntry> files = {
        WrittenEntry::File(L"C:\\SRC\\proj\\良い.txt", base, "restored before the hostile entries\r\n"),
        WrittenEntry::File(L"C:\\SRC\\proj\\..\\..\\..\\逃げ.txt", base, "must not leave the folder\r\n"),
        WrittenEntry::File(L"C:\\SRC\\proj\\CON.txt", base, "a device name\r\n"),
        WrittenEntry::File(L"C:\\SRC\\proj\\後.txt", base, "restored after the hostile entries\r\n"),
    };
    const std::vector<WrittenEntry> folders = {WrittenEntry::Folder(L"C:\\SRC\\proj", base)};
    CreateFolders(drive.Path(L"IN"));
    const std::wstring containerPath = drive.Path(L"IN\\crafted.smk");
    // ContainerWriter builds the container under kScenarioKey from these entries as given, so the
    // hostile paths reach the restore without an encryption run that could have refused them.
    WriteNewFile(containerPath, ContainerWriter::Gathered(kScenarioKey, HeaderKeyInEffect(), files, folders));
    const std::wstring restoreFolder = drive.Path(L"RESTORE\\inner");
    CreateFolders(restoreFolder);
    // The name of the whole drive is taken before the run, so that the last check can see a file
    // left at its root or in any other folder.
    const std::wstring root = std::wstring{drive.Letter(), L':'};
    const std::vector<std::wstring> namesBefore = NamesBelow(root);

    TargetProcess vornakel = StartVornakel({containerPath});
    HWND result = RestoreInto(vornakel, restoreFolder);
    ASSERT_TRUE(result);
    // The opening lines are for a container of four file entries restored into restoreFolder. Each
    // entry then adds one line, either Success or Error.
    std::vector<std::string> expected = RestoreOpening(containerPath, 4, restoreFolder);
    expected.push_back("Success >>> 良い.txt");
    expected.push_back("Error：保存フォルダの外を指すパスは復号できません。---> C:\\SRC\\proj\\..\\..\\..\\逃げ.txt");
    expected.push_back("Error：ファイル名が正しくありません。---> C:\\SRC\\proj\\CON.txt");
    expected.push_back("Success >>> 後.txt");
    EXPECT_EQ(SplitLines(ResultText(result)), expected) << ResultText(result);
    SaveWindowPicture(result, PicturePath(L"decrypt_result_hostile.png"));
    CloseResultAndExpectExit(vornakel, result);

    EXPECT_EQ(ReadFileBytes(restoreFolder + L"\\proj\\良い.txt"), files[0].content);
    EXPECT_EQ(ReadFileBytes(restoreFolder + L"\\proj\\後.txt"), files[3].content);
    std::vector<std::wstring> expectedNames = namesBefore;
    // Only proj and its two sound files may be new. The folder keeps its trailing backslash so
    // that it compares equal to the listed names.
    for (const wchar_t* added :
         {L"RESTORE\\inner\\proj\\", L"RESTORE\\inner\\proj\\良い.txt", L"RESTORE\\inner\\proj\\後.txt"})
        expectedNames.push_back(added);
    // Appending leaves the list unsorted, and the comparison assumes that NamesBelow gives its
    // names in sorted order.
    std::sort(expectedNames.begin(), expectedNames.end());
    EXPECT_EQ(NamesBelow(root), expectedNames) << "a file or folder appeared outside the restored tree";
}

}  // namespace
}  // namespace e2e::scenario
