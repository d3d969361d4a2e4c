// Plain files and a container on one command line: one encryption pass over the plain
// files first, then the decryption of the container, all in one run with one result.
#include "decrypt_scenario_steps.h"

namespace e2e::scenario {
namespace {

TEST(DecryptMixedScenario, PlainFilesAreEncryptedFirstThenTheContainerIsRestored)
{
    MappedDrive drive = MappedDrive::Create();
    // The container: one file encrypted by a run of its own.
    const std::wstring sourceFolder = drive.Path(L"DATA\\old");
    CreateFolders(sourceFolder);
    WriteNewFile(sourceFolder + L"\\古い.txt", "前回暗号化したファイル\r\n");
    const FileState oldBefore = ReadFileState(sourceFolder + L"\\古い.txt");
    CreateFolders(drive.Path(L"SAFE"));
    EncryptSingleFiles(sourceFolder, drive.Path(L"SAFE"));
    const std::wstring containerPath = drive.Path(L"SAFE\\old\\古い.txt.smk");
    ASSERT_TRUE(FileExists(containerPath));

    // The plain file of the mixed run.
    const std::wstring plainPath = drive.Path(L"DATA\\新しい.txt");
    WriteNewFile(plainPath, "今回暗号化するファイル\r\n");
    const FileState plainBefore = ReadFileState(plainPath);
    const std::wstring encryptFolder = drive.Path(L"ENC");
    CreateFolders(encryptFolder);

    TargetProcess vornakel = StartVornakel({plainPath, containerPath});
    // The encryption pass comes first, with its own key dialog and folder browser.
    EnterKey(vornakel, "Atarashii2026", false);
    HWND browser = WaitForFolderBrowser(vornakel);
    ASSERT_TRUE(browser) << WideToUtf8(DescribeWindows(vornakel.Id()));
    ChooseFolderAsShown(vornakel, browser, encryptFolder, L"encrypt_folder_browser.png");
    HWND keyDialog = WaitForDecryptKeyDialog(vornakel);
    ASSERT_TRUE(keyDialog) << WideToUtf8(DescribeWindows(vornakel.Id()));
    EXPECT_EQ(GetControlText(keyDialog, IDC_KEY2_TARGET), containerPath);
    EnterDecryptionKey(keyDialog, kScenarioKey);

    HWND result = WaitForResultDialog(vornakel);
    ASSERT_TRUE(result) << WideToUtf8(DescribeWindows(vornakel.Id()));
    // The encryption's count line counts every file input, the container included.
    std::vector<std::string> expected = {
        "", "暗号ファイルを作成します。", "ファイル数：2", "保存フォルダ：" + WideToUtf8(encryptFolder),
        "", "Success >>> 新しい.txt"};
    const std::vector<std::string> restoring = RestoreOpening(containerPath, 1, drive.Path(L"SAFE\\old"));
    expected.insert(expected.end(), restoring.begin(), restoring.end());
    expected.push_back("Success >>> 古い.txt");
    EXPECT_EQ(SplitLines(ResultText(result)), expected) << ResultText(result);
    SaveWindowPicture(result, PicturePath(L"decrypt_result_mixed.png"));
    CloseResultAndExpectExit(vornakel, result);

    // The new container, named after the plain file, holds it under the encryption key.
    const std::wstring newContainer = encryptFolder + L"\\新しい.txt.smk";
    ASSERT_TRUE(FileExists(newContainer)) << WideToUtf8(newContainer);
    const StoredContainer created = ReadContainerFile(newContainer, "Atarashii2026");
    ASSERT_EQ(created.files.size(), 1u);
    EXPECT_TRUE(created.files[0].content == plainBefore.bytes);
    ExpectSameFileState(plainBefore, ReadFileState(plainPath), plainPath);

    const StoredContainer stored = ReadContainerFile(containerPath);
    ASSERT_EQ(stored.files.size(), 1u);
    ExpectFileRestored(oldBefore, stored.files[0], drive.Path(L"SAFE\\old\\古い.txt"));
}

}  // namespace
}  // namespace e2e::scenario
