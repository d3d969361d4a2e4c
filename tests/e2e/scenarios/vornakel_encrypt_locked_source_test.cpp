// A source that another program holds open for writing (sharing reading only) cannot
// be opened by vornakel.exe as it opens sources; it is read from a copy in the
// temporary folder instead. The container must hold the source's bytes, the copy must
// be gone afterwards, and a file of the same name already in the temporary folder must
// be left exactly as it was.
#include "encrypt_scenario_steps.h"

namespace e2e::scenario {
namespace {

std::wstring TempFolder()
{
    wchar_t buffer[MAX_PATH + 1] = {};
    const DWORD length = GetTempPathW(MAX_PATH + 1, buffer);
    std::wstring folder(buffer, length);
    if (!folder.empty() && folder.back() == L'\\') folder.pop_back();
    wchar_t longForm[MAX_PATH + 1] = {};
    if (GetLongPathNameW(folder.c_str(), longForm, MAX_PATH + 1) != 0) folder = longForm;
    return folder;
}

// Every file in `folder` whose name starts with `stem`.
std::vector<std::wstring> FilesStartingWith(const std::wstring& folder, const std::wstring& stem)
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + L"\\" + stem + L"*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        names.push_back(found.cFileName);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

class HeldOpen {
public:
    explicit HeldOpen(const std::wstring& path)
        : m_handle(CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr))
    {
    }
    ~HeldOpen()
    {
        if (IsOpen()) CloseHandle(m_handle);
    }
    bool IsOpen() const { return m_handle != INVALID_HANDLE_VALUE; }

private:
    HANDLE m_handle;
};

TEST(EncryptLockedSourceScenario, IsReadFromACopyThatIsGoneAfterwards)
{
    MappedDrive drive = MappedDrive::Create();
    const std::wstring stem = L"施錠中-" + std::to_wstring(GetCurrentProcessId());
    const std::wstring name = stem + L".txt";
    const std::wstring source = drive.Path(L"DATA\\" + name);
    CreateFolders(drive.Path(L"DATA"));
    CreateFolders(drive.Path(L"OUT"));
    std::string bytes;
    for (int i = 0; i < 3000; ++i) bytes += static_cast<char>('A' + i % 26);
    WriteNewFile(source, bytes);
    const FileState sourceBefore = ReadFileState(source);

    // A file that the copy's first choice of name would hit.
    const std::wstring temp = TempFolder();
    const std::wstring bystander = temp + L"\\" + name;
    DeleteFileW(bystander.c_str());
    WriteNewFile(bystander, "belongs to someone else");
    const FileState bystanderBefore = ReadFileState(bystander);

    std::vector<std::string> lines;
    {
        HeldOpen holder(source);
        ASSERT_TRUE(holder.IsOpen());
        // The way the program opens a source is refused while the holder has it.
        HANDLE refused = CreateFileW(source.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
        EXPECT_EQ(refused, INVALID_HANDLE_VALUE);
        if (refused != INVALID_HANDLE_VALUE) CloseHandle(refused);

        TargetProcess vornakel = StartVornakel({source});
        EnterKey(vornakel, kScenarioKey, false);
        HWND browser = WaitForFolderBrowser(vornakel);
        ASSERT_TRUE(browser) << WideToUtf8(DescribeWindows(vornakel.Id()));
        ChooseFolder(vornakel, browser, drive.Path(L"OUT"));
        HWND result = WaitForResultDialog(vornakel);
        ASSERT_TRUE(result) << WideToUtf8(DescribeWindows(vornakel.Id()));
        lines = SplitLines(ResultText(result));
        CloseResultAndExpectExit(vornakel, result);
    }

    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "Success >>> " + WideToUtf8(name));
    const StoredContainer container = ReadContainerFile(drive.Path(L"OUT\\" + name + L".smk"));
    ASSERT_EQ(container.files.size(), 1u);
    EXPECT_EQ(container.files[0].path, source);
    EXPECT_TRUE(container.files[0].content == bytes) << "the container does not hold the source's bytes";

    EXPECT_EQ(FilesStartingWith(temp, stem), std::vector<std::wstring>{name}) << "a copy was left in " << WideToUtf8(temp);
    ExpectSameFileState(bystanderBefore, ReadFileState(bystander), bystander);
    ExpectSameFileState(sourceBefore, ReadFileState(source), source);
    DeleteFileW(bystander.c_str());
}

}  // namespace
}  // namespace e2e::scenario
