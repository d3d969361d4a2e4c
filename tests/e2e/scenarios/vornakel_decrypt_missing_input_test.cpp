// Inputs the run does not handle are named also when the run only decrypts: a path
// that is not there gets the system's text, a path too long for the entry table its
// own line, before the container's lines; the container is restored as usual.
#include "decrypt_scenario_steps.h"

namespace e2e::scenario {
namespace {

// The system's text for an error code, as the program shows it: without its line break.
std::string SystemText(DWORD code)
{
    wchar_t* message = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                   code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<wchar_t*>(&message), 0, nullptr);
    std::wstring text = message != nullptr ? message : L"";
    if (message != nullptr) LocalFree(message);
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r')) text.pop_back();
    return WideToUtf8(text);
}

TEST(DecryptMissingInputScenario, ContainerWithMissingAndTooLongInputsNamesThemAndRestores)
{
    MappedDrive drive = MappedDrive::Create();
    const std::wstring source = drive.Path(L"DATA\\memo.txt");
    CreateFolders(drive.Path(L"DATA"));
    WriteNewFile(source, "a memo to keep\r\n");
    const FileState before = ReadFileState(source);
    const std::wstring destination = drive.Path(L"OUT");
    CreateFolders(destination);
    EncryptSingleFiles(source, destination);
    const std::wstring containerPath = destination + L"\\memo.txt.smk";
    ASSERT_TRUE(FileExists(containerPath));
    const std::wstring missing = drive.Path(L"DATA\\gone.txt");
    const std::wstring tooLong = drive.Path(L"DATA\\") + std::wstring(263 - 8 - 4, L'n') + L".txt";
    ASSERT_EQ(tooLong.size(), 263u);
    WriteNewFile(tooLong, "too long for the table");
    const std::string notFound = SystemText(ERROR_FILE_NOT_FOUND);
    ASSERT_FALSE(notFound.empty());

    TargetProcess vornakel = StartVornakel({containerPath, missing, tooLong});
    EnterDecryptionKey(WaitForDecryptKeyDialog(vornakel), kScenarioKey);
    HWND result = WaitForResultDialog(vornakel);
    ASSERT_TRUE(result) << WideToUtf8(DescribeWindows(vornakel.Id()));
    std::vector<std::string> expected = {"Warning：" + notFound + " ---> " + WideToUtf8(missing),
                                         "Warning：パスが長すぎるため処理の対象外としました。---> " +
                                             WideToUtf8(tooLong)};
    for (const std::string& line : RestoreOpening(containerPath, 1, destination)) expected.push_back(line);
    expected.push_back("Success >>> memo.txt");
    EXPECT_EQ(SplitLines(ResultText(result)), expected) << ResultText(result);
    SaveWindowPicture(result, PicturePath(L"decrypt_missing_input_result.png"));
    CloseResultAndExpectExit(vornakel, result);

    const StoredContainer stored = ReadContainerFile(containerPath);
    ASSERT_EQ(stored.files.size(), 1u);
    ExpectFileRestored(before, stored.files[0], destination + L"\\memo.txt");
    EXPECT_FALSE(FileExists(missing));
}

}  // namespace
}  // namespace e2e::scenario
