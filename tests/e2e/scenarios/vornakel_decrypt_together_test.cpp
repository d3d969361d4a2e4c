// Containers opened together (select them in Explorer, Enter) start one process each,
// a moment apart: the first takes over the others' containers, so one key dialog,
// with the same key for all, serves them, and one result lists them; the others end
// at once without a window. A start after the key was answered runs on its own.
#include "decrypt_scenario_steps.h"

namespace e2e::scenario {
namespace {

struct TwoContainers {
    PlainTree tree;
    std::vector<std::wstring> containers;
    std::vector<std::wstring> restored;
};

// The index of the start that ends first, or -1 when neither ends within the
// driver's process limit.
int WaitForOneToEnd(const TargetProcess& a, const TargetProcess& b)
{
    HANDLE both[2] = {a.Handle(), b.Handle()};
    const DWORD woke = WaitForMultipleObjects(2, both, FALSE, static_cast<DWORD>(kProcessTimeout.count()));
    if (woke == WAIT_OBJECT_0) return 0;
    if (woke == WAIT_OBJECT_0 + 1) return 1;
    return -1;
}

TwoContainers MakeTwoContainers(const MappedDrive& drive)
{
    TwoContainers made;
    made.tree.sentFolder = drive.Path(L"DATA\\together");
    made.tree.files = {{L"一.txt", "一番目のファイルです。\r\n"}, {L"二.txt", std::string(3000, 'x') + "end"}};
    CreateFolders(made.tree.sentFolder);
    for (const SourceFile& file : made.tree.files) {
        const std::wstring path = made.tree.sentFolder + L"\\" + file.relative;
        WriteNewFile(path, file.bytes);
        made.tree.before[file.relative] = ReadFileState(path);
    }
    EncryptSingleFiles(made.tree.sentFolder, drive.Path(L"OUT"), kScenarioKey);
    for (const SourceFile& file : made.tree.files) {
        const std::wstring folder = drive.Path(L"OUT\\together");
        made.containers.push_back(folder + L"\\" + file.relative + L".smk");
        made.restored.push_back(folder + L"\\" + file.relative);
    }
    return made;
}

TEST(DecryptTogetherScenario, TwoStartsTogetherGiveOneKeyDialogAndOneResult)
{
    MappedDrive drive = MappedDrive::Create();
    CreateFolders(drive.Path(L"OUT"));
    const TwoContainers made = MakeTwoContainers(drive);

    TargetProcess starts[2] = {StartVornakel({made.containers[0]}), StartVornakel({made.containers[1]})};

    // One of them hands its container over and ends, without a window of its own.
    // Which one becomes the receiver is the system's choice (the first to reach the
    // session's mutex), as when Explorer starts them: it need not be the first started.
    const int handing = WaitForOneToEnd(starts[0], starts[1]);
    ASSERT_GE(handing, 0) << WideToUtf8(DescribeWindows(starts[0].Id())) << WideToUtf8(DescribeWindows(starts[1].Id()));
    const int gathering = 1 - handing;
    const ExitOutcome handedOver = starts[handing].WaitForExit();
    ASSERT_TRUE(handedOver.exited) << WideToUtf8(handedOver.openWindows);
    EXPECT_EQ(handedOver.exitCode, 0u);
    TargetProcess& first = starts[gathering];

    HWND keyDialog = WaitForDecryptKeyDialog(first);
    ASSERT_TRUE(keyDialog) << WideToUtf8(DescribeWindows(first.Id()));
    EXPECT_TRUE(IsEnabled(Control(keyDialog, IDC_KEY2_SAME_KEY_CHECK))) << "two containers: the box is offered";
    EnterDecryptionKey(keyDialog, kScenarioKey, true, L"decrypt_together_key_dialog.png");

    HWND result = WaitForResultDialog(first);
    ASSERT_TRUE(result) << WideToUtf8(DescribeWindows(first.Id()));
    const std::wstring folder = drive.Path(L"OUT\\together");
    // The receiver's own container comes first, then the one handed over.
    std::vector<std::string> expected;
    for (const int i : {gathering, handing}) {
        const std::vector<std::string> opening = RestoreOpening(made.containers[i], 1, folder);
        expected.insert(expected.end(), opening.begin(), opening.end());
        expected.push_back("Success >>> " + WideToUtf8(made.tree.files[i].relative));
    }
    EXPECT_EQ(SplitLines(ResultText(result)), expected) << ResultText(result);
    SaveWindowPicture(result, PicturePath(L"decrypt_together_result.png"));
    CloseResultAndExpectExit(first, result);

    for (size_t i = 0; i < made.containers.size(); ++i) {
        const StoredContainer stored = ReadContainerFile(made.containers[i]);
        ASSERT_EQ(stored.files.size(), 1u);
        ExpectFileRestored(made.tree.before.at(made.tree.files[i].relative), stored.files[0], made.restored[i]);
    }
}

TEST(DecryptTogetherScenario, StartAfterTheKeyWasAnsweredRunsOnItsOwn)
{
    MappedDrive drive = MappedDrive::Create();
    CreateFolders(drive.Path(L"OUT"));
    const TwoContainers made = MakeTwoContainers(drive);

    TargetProcess first = StartVornakel({made.containers[0]});
    HWND firstKey = WaitForDecryptKeyDialog(first);
    ASSERT_TRUE(firstKey) << WideToUtf8(DescribeWindows(first.Id()));
    EnterDecryptionKey(firstKey, kScenarioKey);
    HWND firstResult = WaitForResultDialog(first);
    ASSERT_TRUE(firstResult) << WideToUtf8(DescribeWindows(first.Id()));

    // The first run still shows its result; the key was answered, so it takes nothing.
    TargetProcess second = StartVornakel({made.containers[1]});
    HWND secondKey = WaitForDecryptKeyDialog(second);
    ASSERT_TRUE(secondKey) << WideToUtf8(DescribeWindows(second.Id()));
    EXPECT_EQ(GetControlText(secondKey, IDC_KEY2_TARGET), made.containers[1]);
    EnterDecryptionKey(secondKey, kScenarioKey);
    HWND secondResult = WaitForResultDialog(second);
    ASSERT_TRUE(secondResult) << WideToUtf8(DescribeWindows(second.Id()));
    EXPECT_NE(ResultText(secondResult).find("Success >>> 二.txt"), std::string::npos) << ResultText(secondResult);
    EXPECT_EQ(ResultText(firstResult).find("二.txt"), std::string::npos) << ResultText(firstResult);
    CloseResultAndExpectExit(second, secondResult);
    CloseResultAndExpectExit(first, firstResult);
}

}  // namespace
}  // namespace e2e::scenario
