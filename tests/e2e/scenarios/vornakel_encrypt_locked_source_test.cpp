// A source that another program holds open for writing (sharing reading only) cannot
// be opened by vornakel.exe as it opens sources; it is read from a copy in the
// temporary folder instead. The copy is watched from outside: its name must appear in
// the temporary folder and disappear again. The container must hold the source's
// bytes, and a file of the same name already in the temporary folder must be left
// exactly as it was.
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

// The names that appear in and disappear from a folder while it is watched, as the
// file system reports them to any program (ReadDirectoryChangesW): what another
// process does there is seen from outside. Changes are kept by the system between
// reads, so one pending read at a time loses none.
class FolderWatch {
public:
    explicit FolderWatch(const std::wstring& folder)
        : m_folder(CreateFileW(folder.c_str(), FILE_LIST_DIRECTORY,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr)),
          m_done(CreateEventW(nullptr, TRUE, FALSE, nullptr))
    {
        m_watching = m_folder != INVALID_HANDLE_VALUE && m_done != nullptr && StartRead();
    }
    ~FolderWatch()
    {
        if (m_watching) {
            CancelIo(m_folder);
            DWORD moved = 0;
            GetOverlappedResult(m_folder, &m_overlapped, &moved, TRUE);
        }
        if (m_folder != INVALID_HANDLE_VALUE) CloseHandle(m_folder);
        if (m_done != nullptr) CloseHandle(m_done);
    }
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    bool IsWatching() const { return m_watching; }

    // Collects changes until `enough` holds for them or the limit has passed; returns
    // them in order, "+name" for a name that appeared and "-name" for one that went.
    template <typename Enough> const std::vector<std::wstring>& CollectUntil(Enough enough)
    {
        WaitUntil([&] {
            if (m_watching && WaitForSingleObject(m_done, 0) == WAIT_OBJECT_0) TakeCompletedRead();
            return !m_watching || enough(m_changes);
        });
        return m_changes;
    }

private:
    bool StartRead()
    {
        ResetEvent(m_done);
        m_overlapped = OVERLAPPED{};
        m_overlapped.hEvent = m_done;
        return ReadDirectoryChangesW(m_folder, m_buffer, sizeof m_buffer, FALSE, FILE_NOTIFY_CHANGE_FILE_NAME, nullptr,
                                     &m_overlapped, nullptr) != FALSE;
    }

    void TakeCompletedRead()
    {
        DWORD moved = 0;
        if (!GetOverlappedResult(m_folder, &m_overlapped, &moved, FALSE)) {
            m_watching = false;
            return;
        }
        for (DWORD at = 0; moved != 0 && at < moved;) {
            const auto* change = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(m_buffer + at);
            const std::wstring name(change->FileName, change->FileNameLength / sizeof(wchar_t));
            if (change->Action == FILE_ACTION_ADDED || change->Action == FILE_ACTION_RENAMED_NEW_NAME) {
                m_changes.push_back(L"+" + name);
            } else if (change->Action == FILE_ACTION_REMOVED || change->Action == FILE_ACTION_RENAMED_OLD_NAME) {
                m_changes.push_back(L"-" + name);
            }
            if (change->NextEntryOffset == 0) break;
            at += change->NextEntryOffset;
        }
        m_watching = StartRead();
    }

    HANDLE m_folder;
    HANDLE m_done;
    OVERLAPPED m_overlapped{};
    alignas(DWORD) BYTE m_buffer[64 * 1024];
    bool m_watching = false;
    std::vector<std::wstring> m_changes;
};

// The changes of names that start with `stem`.
std::vector<std::wstring> ChangesOf(const std::vector<std::wstring>& changes, const std::wstring& stem)
{
    std::vector<std::wstring> found;
    for (const std::wstring& change : changes) {
        if (change.compare(1, stem.size(), stem) == 0) found.push_back(change);
    }
    return found;
}

class HeldOpen {
public:
    explicit HeldOpen(const std::wstring& path)
        : m_handle(CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr))
    {}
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
    // The bystander takes the copy's first choice of name.
    const std::wstring copyName = stem + L" (2).txt";
    FolderWatch temporaryFolder(temp);
    ASSERT_TRUE(temporaryFolder.IsWatching()) << "the temporary folder cannot be watched";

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

    // The copy appeared and went again; nothing else of that stem came or went.
    const std::vector<std::wstring> changes =
        ChangesOf(temporaryFolder.CollectUntil(
                      [&](const std::vector<std::wstring>& seen) { return ChangesOf(seen, stem).size() >= 2; }),
                  stem);
    EXPECT_EQ(changes, (std::vector<std::wstring>{L"+" + copyName, L"-" + copyName}))
        << "the copy in " << WideToUtf8(temp) << " was not seen to come and go";
    EXPECT_EQ(FilesStartingWith(temp, stem), std::vector<std::wstring>{name})
        << "a copy was left in " << WideToUtf8(temp);
    ExpectSameFileState(bystanderBefore, ReadFileState(bystander), bystander);
    ExpectSameFileState(sourceBefore, ReadFileState(source), source);
    DeleteFileW(bystander.c_str());
}

}  // namespace
}  // namespace e2e::scenario
