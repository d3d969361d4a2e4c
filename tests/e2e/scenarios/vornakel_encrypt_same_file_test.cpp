// A gathered container may never take the place of one of its own inputs, also when
// the Save-As dialog reaches that input through another drive letter. The folder of
// a mapped drive is also reachable through Z: (the host's root): typing the same
// source there names another path but the same file. The run must refuse that path
// with its message, and the source must stay exactly as it was.
#include "encrypt_scenario_steps.h"

#include <cstdio>

namespace e2e::scenario {
namespace {

constexpr wchar_t kSaveAsCaption[] = L"名前を付けて保存";
constexpr char kSourceAsContainerMessage[] =
    "暗号化するファイルそのものを保存先にすることは出来ません。\n別な名前を指定してください。";

// The program's own message box, after the Save-As dialog's question whether an
// existing file is to be replaced (answered Yes, as a hurried user does) when it asks one.
HWND WaitForRefusalAfterReplaceQuestion(const TargetProcess& vornakel, bool& replaceAsked)
{
    replaceAsked = false;
    for (;;) {
        HWND box = WaitForTopLevelWindow(vornakel, [](HWND window) {
            if (ClassNameOf(window) != kDialogClass || !Control(window, kMessageBoxTextId)) return false;
            const std::wstring caption = CaptionOf(window);
            return caption == L"Vornakel" || caption == kSaveAsCaption;
        });
        if (!box || CaptionOf(box) == L"Vornakel") return box;
        replaceAsked = true;
        SaveWindowPicture(box, PicturePath(L"same_file_replace_question.png"));
        AnswerMessageBox(box, IDYES);
        if (!WaitForWindowToClose(box)) return nullptr;
    }
}

// The identity the file system gives a path (volume serial number and file index),
// printed so a run shows how the two drive letters look to the program.
std::string IdentityText(const std::wstring& path)
{
    HANDLE file = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return "cannot be opened";
    BY_HANDLE_FILE_INFORMATION information{};
    const bool known = GetFileInformationByHandle(file, &information) != FALSE;
    CloseHandle(file);
    if (!known) return "no identity";
    char text[96];
    std::snprintf(text, sizeof text, "volume %08lx, index %08lx%08lx", information.dwVolumeSerialNumber,
                  information.nFileIndexHigh, information.nFileIndexLow);
    return text;
}

TEST(EncryptSameFileScenario, InputTypedThroughAnotherDriveLetterIsRefusedAndStaysWhole)
{
    MappedDrive drive = MappedDrive::Create();
    const std::wstring folder = drive.Path(L"sv");
    CreateFolders(folder);
    WriteNewFile(folder + L"\\one.txt", "the first file\r\n");
    WriteNewFile(folder + L"\\two.txt", "the second file, the one typed in Save-As\r\n");
    const FileState one = ReadFileState(folder + L"\\one.txt");
    const FileState two = ReadFileState(folder + L"\\two.txt");
    const std::wstring twoThroughZ = UnixToWinePath(drive.UnixFolder()) + L"\\sv\\two.txt";
    ASSERT_EQ(ReadFileBytes(twoThroughZ), two.bytes) << "Z: does not reach the mapped folder";
    std::printf("note: %s is %s; %s is %s\n", WideToUtf8(folder + L"\\two.txt").c_str(),
                IdentityText(folder + L"\\two.txt").c_str(), WideToUtf8(twoThroughZ).c_str(),
                IdentityText(twoThroughZ).c_str());
    const std::vector<std::wstring> namesBefore = NamesBelow(std::wstring{drive.Letter(), L':'});

    TargetProcess vornakel = StartVornakel({folder});
    EnterKey(vornakel, kScenarioKey, true);
    HWND saveAs = WaitForFileDialog(vornakel);
    ASSERT_TRUE(saveAs) << WideToUtf8(DescribeWindows(vornakel.Id()));
    SaveAs(saveAs, twoThroughZ);

    bool replaceAsked = false;
    HWND refusal = WaitForRefusalAfterReplaceQuestion(vornakel, replaceAsked);
    ASSERT_TRUE(refusal) << WideToUtf8(DescribeWindows(vornakel.Id()));
    EXPECT_EQ(WideToUtf8(MessageBoxText(refusal)), kSourceAsContainerMessage);
    EXPECT_EQ(IdentifyMessageBoxIcon(refusal), MessageBoxIcon::Warning);
    SaveWindowPicture(refusal, PicturePath(L"same_file_refused.png"));
    // Nothing has been written while the question stands.
    ExpectSameFileState(two, ReadFileState(folder + L"\\two.txt"), folder + L"\\two.txt");
    AnswerMessageBox(refusal, IDOK);

    // The Save-As dialog comes back for another choice; the user gives up.
    HWND again = WaitForFileDialog(vornakel);
    ASSERT_TRUE(again) << WideToUtf8(DescribeWindows(vornakel.Id()));
    ClickButton(again, IDCANCEL);
    HWND result = WaitForResultDialog(vornakel);
    ASSERT_TRUE(result) << WideToUtf8(DescribeWindows(vornakel.Id()));
    EXPECT_EQ(SplitLines(ResultText(result)), std::vector<std::string>{kCancelLine});
    CloseResultAndExpectExit(vornakel, result);

    ExpectSameFileState(one, ReadFileState(folder + L"\\one.txt"), folder + L"\\one.txt");
    ExpectSameFileState(two, ReadFileState(folder + L"\\two.txt"), folder + L"\\two.txt");
    EXPECT_EQ(NamesBelow(std::wstring{drive.Letter(), L':'}), namesBefore) << "the run left a file or folder behind";
    std::printf("note: the Save-As dialog %s whether to replace the file\n", replaceAsked ? "asked" : "did not ask");
}

}  // namespace
}  // namespace e2e::scenario
