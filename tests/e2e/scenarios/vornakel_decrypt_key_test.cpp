// The decryption key from end to end: a wrong key is refused with a message and asked
// again, Cancel ends the run without writing, and one key can serve every container.
#include "decrypt_scenario_steps.h"

namespace e2e::scenario {
namespace {

// Two files in D:\DATA\<name>, encrypted one container per file below D:\OUT.
struct SingleFileContainers {
    // Holds the sent folder, its two files and the state of each file read just after writing,
    // before encryption.
    PlainTree tree;
    std::vector<std::wstring> containers;  // in the order of tree.files
    std::vector<std::wstring> restored;    // where each file comes back
};

// Writes two files and encrypts each into its own container below OUT\<name>. The caller must
// already have made OUT. The paths are built here rather than read from the run:
// D:\OUT\proj\一.txt.smk restores beside itself as D:\OUT\proj\一.txt.
SingleFileContainers MakeSingleFileContainers(const MappedDrive& drive, const std::wstring& name,
                                              const std::string& key)
{
    SingleFileContainers made;
    made.tree.sentFolder = drive.Path(L"DATA\\" + name);
    // The second file is 3000 'x' bytes plus "end", 3003 bytes in all.
    made.tree.files = {{L"一.txt", "一番目のファイルです。\r\n"}, {L"二.txt", std::string(3000, 'x') + "end"}};
    CreateFolders(made.tree.sentFolder);
    for (const SourceFile& file : made.tree.files) {
        const std::wstring path = made.tree.sentFolder + L"\\" + file.relative;
        WriteNewFile(path, file.bytes);
        // The state is read before encryption, so ExpectFileRestored compares the restored file
        // against the file as first written.
        made.tree.before[file.relative] = ReadFileState(path);
    }
    EncryptSingleFiles(made.tree.sentFolder, drive.Path(L"OUT"), key);
    for (const SourceFile& file : made.tree.files) {
        const std::wstring folder = drive.Path(L"OUT\\" + name);
        made.containers.push_back(folder + L"\\" + file.relative + L".smk");
        made.restored.push_back(folder + L"\\" + file.relative);
    }
    return made;
}

TEST(DecryptKeyScenario, WrongKeyIsRefusedWithAMessageAndAskedAgain)
{
    MappedDrive drive = MappedDrive::Create();
    CreateFolders(drive.Path(L"OUT"));
    const SingleFileContainers made = MakeSingleFileContainers(drive, L"proj", kScenarioKey);
    // This is the container of 一.txt, the first file.
    const std::wstring& containerPath = made.containers[0];

    TargetProcess vornakel = StartVornakel({containerPath});
    HWND first = WaitForDecryptKeyDialog(vornakel);
    ASSERT_TRUE(first) << WideToUtf8(DescribeWindows(vornakel.Id()));
    // A key that differs from kScenarioKey, which sealed the container.
    EnterDecryptionKey(first, "Machigai99");

    HWND box = WaitForMessageBox(vornakel, L"Vornakel");
    ASSERT_TRUE(box) << WideToUtf8(DescribeWindows(vornakel.Id()));
    EXPECT_EQ(WideToUtf8(MessageBoxText(box)), kKeyMismatchMessage);
    EXPECT_EQ(IdentifyMessageBoxIcon(box), MessageBoxIcon::Warning);
    SaveWindowPicture(box, PicturePath(L"decrypt_key_mismatch.png"));
    // Once the key is refused, no restored file may exist yet.
    EXPECT_FALSE(FileExists(made.restored[0])) << "written before the key was proven";
    AnswerMessageBox(box, IDOK);

    HWND second = WaitForDecryptKeyDialog(vornakel);
    ASSERT_TRUE(second) << WideToUtf8(DescribeWindows(vornakel.Id()));
    // The second dialog must open with an empty key field.
    EXPECT_EQ(GetControlText(second, IDC_KEY2_EDIT), L"") << "the wrong key is offered again";
    EXPECT_EQ(GetControlText(second, IDC_KEY2_TARGET), containerPath);
    EnterDecryptionKey(second, kScenarioKey);

    HWND result = WaitForResultDialog(vornakel);
    ASSERT_TRUE(result) << WideToUtf8(DescribeWindows(vornakel.Id()));
    // No folder is chosen in this run: the container restores into its own folder, the path cut at
    // its last backslash, e.g. D:\OUT\proj.
    std::vector<std::string> expected =
        RestoreOpening(containerPath, 1, containerPath.substr(0, containerPath.find_last_of(L'\\')));
    expected.push_back("Success >>> 一.txt");
    EXPECT_EQ(SplitLines(ResultText(result)), expected) << ResultText(result);
    CloseResultAndExpectExit(vornakel, result);

    // Reading the container back gives the stored entry that the restored file is compared
    // against.
    const StoredContainer stored = ReadContainerFile(containerPath);
    ASSERT_EQ(stored.files.size(), 1u);
    ExpectFileRestored(made.tree.before.at(L"一.txt"), stored.files[0], made.restored[0]);
}

TEST(DecryptKeyScenario, CancelInTheKeyDialogEndsTheRunWithItsLineAndWritesNothing)
{
    MappedDrive drive = MappedDrive::Create();
    CreateFolders(drive.Path(L"OUT"));
    const SingleFileContainers made = MakeSingleFileContainers(drive, L"proj", kScenarioKey);
    // A snapshot of the whole drive. After Cancel, the same list must come back, with nothing
    // added or removed.
    const std::wstring root = std::wstring{drive.Letter(), L':'};
    const std::vector<std::wstring> namesBefore = NamesBelow(root);

    TargetProcess vornakel = StartVornakel({made.containers[0]});
    HWND keyDialog = WaitForDecryptKeyDialog(vornakel);
    ASSERT_TRUE(keyDialog) << WideToUtf8(DescribeWindows(vornakel.Id()));
    // The key is typed but never sent. The Cancel that follows must discard it.
    TypeText(Control(keyDialog, IDC_KEY2_EDIT), Utf8ToWide(kScenarioKey));
    ClickButton(keyDialog, IDCANCEL);
    ASSERT_TRUE(WaitForWindowToClose(keyDialog));

    HWND result = WaitForResultDialog(vornakel);
    ASSERT_TRUE(result) << WideToUtf8(DescribeWindows(vornakel.Id()));
    // Only the heading lines and the cancel line are expected, with no Success or Error line.
    const std::vector<std::string> expected = {"", "暗号ファイルを復号します。",
                                               "暗号ファイル名：" + WideToUtf8(made.containers[0]), kDecryptCancelLine};
    EXPECT_EQ(SplitLines(ResultText(result)), expected) << ResultText(result);
    SaveWindowPicture(result, PicturePath(L"decrypt_result_cancelled.png"));
    CloseResultAndExpectExit(vornakel, result);
    EXPECT_EQ(NamesBelow(root), namesBefore) << "a file or folder was written or removed";
}

TEST(DecryptKeyScenario, OneKeyForEveryContainerAsksOnceAndRestoresBoth)
{
    MappedDrive drive = MappedDrive::Create();
    CreateFolders(drive.Path(L"OUT"));
    const SingleFileContainers made = MakeSingleFileContainers(drive, L"proj", kScenarioKey);

    TargetProcess vornakel = StartVornakel(made.containers);
    HWND keyDialog = WaitForDecryptKeyDialog(vornakel);
    ASSERT_TRUE(keyDialog) << WideToUtf8(DescribeWindows(vornakel.Id()));
    // With two containers on the command line, the same-key box can be chosen.
    EXPECT_TRUE(IsEnabled(Control(keyDialog, IDC_KEY2_SAME_KEY_CHECK))) << "two containers: the box is offered";
    // true ticks the same-key box, so this one key is used for both containers.
    EnterDecryptionKey(keyDialog, kScenarioKey, true, L"decrypt_key_dialog_same_key.png");

    // No second key dialog: the result comes next.
    HWND result = WaitForResultDialog(vornakel);
    ASSERT_TRUE(result) << WideToUtf8(DescribeWindows(vornakel.Id()));
    const std::wstring folder = drive.Path(L"OUT\\proj");
    std::vector<std::string> expected;
    // Both lists follow container order, and made.containers[i] was built from made.tree.files[i],
    // so each opening is followed by its own file's Success line.
    for (size_t i = 0; i < made.containers.size(); ++i) {
        const std::vector<std::string> opening = RestoreOpening(made.containers[i], 1, folder);
        expected.insert(expected.end(), opening.begin(), opening.end());
        expected.push_back("Success >>> " + WideToUtf8(made.tree.files[i].relative));
    }
    EXPECT_EQ(SplitLines(ResultText(result)), expected) << ResultText(result);
    CloseResultAndExpectExit(vornakel, result);

    for (size_t i = 0; i < made.containers.size(); ++i) {
        const StoredContainer stored = ReadContainerFile(made.containers[i]);
        ASSERT_EQ(stored.files.size(), 1u);
        ExpectFileRestored(made.tree.before.at(made.tree.files[i].relative), stored.files[0], made.restored[i]);
    }
}

TEST(DecryptKeyScenario, WithoutTheSameKeyChoiceEachContainerAsksForItsOwnKey)
{
    MappedDrive drive = MappedDrive::Create();
    CreateFolders(drive.Path(L"OUT"));
    const SingleFileContainers first = MakeSingleFileContainers(drive, L"first", kScenarioKey);
    // The second set is sealed with a different key, so no single key opens both.
    const SingleFileContainers second = MakeSingleFileContainers(drive, L"second", "Betsu2026key");

    TargetProcess vornakel = StartVornakel({first.containers[0], second.containers[0]});
    HWND keyDialog = WaitForDecryptKeyDialog(vornakel);
    ASSERT_TRUE(keyDialog) << WideToUtf8(DescribeWindows(vornakel.Id()));
    EXPECT_EQ(GetControlText(keyDialog, IDC_KEY2_TARGET), first.containers[0]);
    // false leaves the same-key box clear, so a second dialog must follow for the second
    // container.
    EnterDecryptionKey(keyDialog, kScenarioKey, false);
    keyDialog = WaitForDecryptKeyDialog(vornakel);
    ASSERT_TRUE(keyDialog) << WideToUtf8(DescribeWindows(vornakel.Id()));
    EXPECT_EQ(GetControlText(keyDialog, IDC_KEY2_TARGET), second.containers[0]);
    EnterDecryptionKey(keyDialog, "Betsu2026key");

    HWND result = WaitForResultDialog(vornakel);
    ASSERT_TRUE(result) << WideToUtf8(DescribeWindows(vornakel.Id()));
    const std::string text = ResultText(result);
    // Both sets name their file 一.txt, so this finds at least one Success. The check for no Error
    // line covers the rest.
    EXPECT_NE(text.find("Success >>> 一.txt"), std::string::npos) << text;
    EXPECT_EQ(text.find("Error"), std::string::npos) << text;
    CloseResultAndExpectExit(vornakel, result);

    const StoredContainer firstStored = ReadContainerFile(first.containers[0]);
    // The second container can only be read back with its own key.
    const StoredContainer secondStored = ReadContainerFile(second.containers[0], "Betsu2026key");
    ASSERT_EQ(firstStored.files.size(), 1u);
    ASSERT_EQ(secondStored.files.size(), 1u);
    ExpectFileRestored(first.tree.before.at(L"一.txt"), firstStored.files[0], first.restored[0]);
    ExpectFileRestored(second.tree.before.at(L"一.txt"), secondStored.files[0], second.restored[0]);
}

}  // namespace
}  // namespace e2e::scenario
