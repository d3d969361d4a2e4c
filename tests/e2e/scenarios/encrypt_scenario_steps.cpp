/*
 * Builds the ground the encryption scenarios stand on: a source tree of files with awkward names,
 * sizes, times and attributes. It also reads file state before and after a run and drives the
 * program's key dialog, folder browser and result dialog. MakeSourceTree writes the tree and
 * returns what it wrote, and ReadFileState captures a file before the run. ExpectSameFileState
 * compares that capture with the file afterwards, and ExpectEntryMatchesSource compares it with an
 * entry that ReadContainerFile read back. Times move between FILETIME ticks and Unix seconds
 * through the helpers in the unnamed namespace.
 */
#include "encrypt_scenario_steps.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace e2e::scenario {

namespace {

// Seconds between the FILETIME epoch and the Unix epoch. FILETIME counts 100-nanosecond ticks,
// hence the factor 10000000 in the conversions below.
constexpr int64_t kWindowsToUnixSeconds = 11644473600LL;
// One chunk, 1024 * 1024 bytes; the tree holds a file of exactly this size and one of a byte more.
constexpr size_t kChunk = 1048576;

// Bytes that differ at every position and between files, so a chunk written twice,
// left out or deciphered with a restarted key stream in the wrong place shows.
std::string PatternBytes(size_t length, unsigned seed)
{
    std::string bytes(length, '\0');
    // The seed is mixed into the start state, so each seed gives a different sequence and no two
    // files share content.
    uint32_t state = 0x9E3779B9u ^ seed;
    // A linear congruential step. Only the top byte of the state is kept, since the low bits of
    // such a generator repeat with short periods.
    for (size_t i = 0; i < length; ++i) {
        state = state * 1664525u + 1013904223u;
        bytes[i] = static_cast<char>(state >> 24);
    }
    return bytes;
}

FILETIME FileTimeFromUnix(int64_t seconds)
{
    // Example: 0 seconds gives 11644473600 * 10000000 ticks, split below into the low and high 32
    // bits.
    const uint64_t ticks = static_cast<uint64_t>(seconds + kWindowsToUnixSeconds) * 10000000ULL;
    FILETIME time;
    time.dwLowDateTime = static_cast<DWORD>(ticks);
    time.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
    return time;
}

// Gives a source its write time, an access time an hour later and a creation time
// forty days earlier: three different times, so that a time stored or restored from
// the wrong field shows.
void SetSourceTimes(const std::wstring& path, int64_t writeSeconds)
{
    HANDLE file = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot open a source to set its times");
    const FILETIME write = FileTimeFromUnix(writeSeconds);
    const FILETIME access = FileTimeFromUnix(writeSeconds + 3600);
    // The creation time lies 40 * 86400 + 19 = 3456019 seconds before the write time.
    const FILETIME creation = FileTimeFromUnix(writeSeconds - 86400 * 40 - 19);
    // The handle is closed before the result is checked, so the throw below does not leave it
    // open.
    const bool set = SetFileTime(file, &creation, &access, &write) != FALSE;
    CloseHandle(file);
    if (!set) throw std::runtime_error("cannot set the times of a source");
}

uint64_t Ticks(const FILETIME& time)
{
    // Joins the two halves back into one 64-bit tick count, the inverse of the split in
    // FileTimeFromUnix.
    return (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

}  // namespace

std::vector<SourceFile> MakeSourceTree(const std::wstring& folder)
{
    std::vector<SourceFile> files = {
        {L"報告書.txt", "四半期の報告書です。\r\nReport of the quarter.\r\n"},
        {L"한국어.txt", PatternBytes(5000, 1)},
        {L"空.txt", std::string()},
        {L"資料\\一メガ.bin", PatternBytes(kChunk, 2)},
        {L"資料\\一メガ超.bin", PatternBytes(kChunk + 1, 3)},
        {L"資料\\隠し.dat", PatternBytes(777, 4)},
    };
    // Folders are made first, so every file's parent exists; the empty entry creates the sent
    // folder itself.
    for (const std::wstring& sub : SourceTreeFolders()) CreateFolders(folder + sub);
    int64_t writeTime = 1600000000;  // 2020-09-13
    for (const SourceFile& file : files) {
        const std::wstring path = folder + L"\\" + file.relative;
        WriteNewFile(path, file.bytes);
        SetSourceTimes(path, writeTime);
        // Each following file is one day and seven seconds later, so no two files share a write
        // time.
        writeTime += 86400 + 7;
    }
    // This is the only file given non-default attributes, and it gets them after its times are
    // set.
    SetFileAttributesW((folder + L"\\資料\\隠し.dat").c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
    return files;
}

std::vector<std::wstring> SourceTreeFolders()
{
    return {L"", L"\\資料", L"\\空のフォルダ"};
}

std::string BigContent(size_t length)
{
    std::string bytes(length, '\0');
    uint64_t state = 0x243F6A8885A308D3ull;
    // Fills eight bytes per step. A tail shorter than eight bytes stays zero; for example, with
    // length 10, bytes 8 and 9 are zero.
    for (size_t i = 0; i + 8 <= length; i += 8) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // The state is copied in the machine's byte order.
        std::memcpy(&bytes[i], &state, 8);
    }
    return bytes;
}

FileState ReadFileState(const std::wstring& path)
{
    // Content first: reading may move the access time, and the times taken after it
    // are the ones the program finds when it reads the file's status.
    const std::string bytes = ReadFileBytes(path);
    FileState state = ReadTimesAndAttributes(path);
    state.bytes = bytes;
    return state;
}

FileState ReadTimesAndAttributes(const std::wstring& path)
{
    FileState state;
    // Attributes come from the path. The times come from a handle opened with
    // FILE_FLAG_BACKUP_SEMANTICS, which lets folders open as well as files.
    state.attributes = GetFileAttributesW(path.c_str());
    HANDLE file = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot open a file to read its times");
    GetFileTime(file, &state.creation, &state.access, &state.write);
    CloseHandle(file);
    return state;
}

int64_t UnixSeconds(const FILETIME& time)
{
    // Divides before subtracting, so fractions of a second are dropped; the ticks of
    // FileTimeFromUnix(1600000000) give back 1600000000.
    return static_cast<int64_t>(Ticks(time) / 10000000ULL) - kWindowsToUnixSeconds;
}

void ExpectSameFileState(const FileState& before, const FileState& after, const std::wstring& path)
{
    const std::string name = WideToUtf8(path);
    // Compares the bytes with == inside EXPECT_TRUE, so a failure prints the name rather than the
    // whole content.
    EXPECT_TRUE(before.bytes == after.bytes) << name << ": content changed";
    EXPECT_EQ(before.attributes, after.attributes) << name;
    // The access time is left out here, since reading the file during a run may move it.
    EXPECT_EQ(Ticks(before.write), Ticks(after.write)) << name << ": write time changed";
    EXPECT_EQ(Ticks(before.creation), Ticks(after.creation)) << name << ": creation time changed";
}

void EnterKey(const TargetProcess& vornakel, const std::string& key, bool gatherIntoOne,
              const std::wstring& pictureName)
{
    HWND dialog = WaitForDialog(vornakel, kKeyDialogCaption);
    // Being an ASSERT in a void function, this only returns from EnterKey on failure; the calling
    // test goes on running.
    ASSERT_TRUE(dialog) << WideToUtf8(DescribeWindows(vornakel.Id()));
    const std::wstring wideKey = Utf8ToWide(key);
    // The key is converted from UTF-8 once and typed into both the key edit and the confirm edit.
    TypeText(Control(dialog, IDC_KEY_EDIT), wideKey);
    TypeText(Control(dialog, IDC_KEY_CONFIRM_EDIT), wideKey);
    ClickToCheckState(Control(dialog, IDC_GATHER_CHECK), gatherIntoOne);
    EXPECT_EQ(GetCheckState(Control(dialog, IDC_GATHER_CHECK)), gatherIntoOne ? BST_CHECKED : BST_UNCHECKED);
    if (!pictureName.empty()) SaveWindowPicture(dialog, PicturePath(pictureName));
    ClickButton(dialog, IDOK);
    ASSERT_TRUE(WaitForWindowToClose(dialog)) << WideToUtf8(DescribeWindows(vornakel.Id()));
}

void ChooseFolderAsShown(const TargetProcess& vornakel, HWND browser, const std::wstring& folder,
                         const std::wstring& pictureName)
{
    constexpr int kInstructionLine = 0x3742;  // the browser's instruction, then the path
    constexpr int kNewFolderButton = 0x3746;
    ASSERT_TRUE(browser);
    SelectFolder(vornakel, browser, folder);
    // The path must end the instruction text after a line break, and the text must be longer than
    // that, so something precedes it.
    const std::wstring expected = L"\n" + folder;
    std::wstring shown;
    // Retries until the text ends with the path or the wait runs out; the last text read is kept
    // for the failure message.
    const bool pathShown = WaitUntil([&] {
        shown = GetControlText(browser, kInstructionLine);
        return shown.size() > expected.size() &&
               shown.compare(shown.size() - expected.size(), expected.size(), expected) == 0;
    });
    EXPECT_TRUE(pathShown) << WideToUtf8(shown);
    HWND newFolder = GetDlgItem(browser, kNewFolderButton);
    ASSERT_TRUE(newFolder) << "no new-folder button";
    EXPECT_TRUE(IsWindowVisible(newFolder));
    // The button's text must contain the expected label; the message shows what it holds instead.
    EXPECT_NE(GetText(newFolder).find(L"新しいフォルダー"), std::wstring::npos) << WideToUtf8(GetText(newFolder));
    if (!pictureName.empty()) SaveWindowPicture(browser, PicturePath(pictureName));
    ClickButton(browser, IDOK);
}

HWND WaitForResultDialog(const TargetProcess& vornakel)
{
    // Waits up to kProcessTimeout instead of the default window wait.
    return WaitForDialog(vornakel, kResultCaption, kProcessTimeout);
}

std::string ResultText(HWND resultDialog)
{
    return WideToUtf8(GetControlText(resultDialog, IDC_RESULT_TEXT));
}

// Splits on CRLF only. A trailing CRLF gives no empty last line, an empty text gives no lines, and
// an inner empty line is kept. For example, "a\r\nb\r\n" gives {"a", "b"}.
std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

void CloseResultAndExpectExit(TargetProcess& vornakel, HWND resultDialog)
{
    ClickButton(resultDialog, IDOK);
    ExpectRunEndsWithExitCodeZero(vornakel);
}

void ExpectEntryMatchesSource(const StoredEntry& entry, const FileState& source, const std::wstring& sourcePath)
{
    const std::string name = WideToUtf8(sourcePath);
    EXPECT_EQ(entry.size, static_cast<int64_t>(source.bytes.size())) << name;
    EXPECT_TRUE(entry.content == source.bytes) << name << ": restored bytes differ from the source";
    EXPECT_EQ(entry.writeTime, UnixSeconds(source.write)) << name;
    EXPECT_EQ(entry.creationTime, UnixSeconds(source.creation)) << name;
    EXPECT_EQ(entry.accessTime, UnixSeconds(source.access)) << name;
    EXPECT_EQ(entry.attributes, source.attributes) << name;
    // The top four bits of the mode hold the file type, and 0x8000 is the regular-file type.
    EXPECT_EQ(entry.modeBits & 0xF000, 0x8000) << name << ": not stored as a regular file";
}

std::vector<std::wstring> NamesBelow(const std::wstring& folder, const std::wstring& relative)
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    // `relative` is either empty or ends with a backslash, so appending * lists that folder's
    // entries.
    HANDLE search = FindFirstFileW((folder + L"\\" + relative + L"*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..") continue;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            names.push_back(relative + name + L"\\");
            // Recurses into each folder right after naming it. Each level sorts its own list and
            // the top level sorts again, so the final order does not depend on the order of the
            // search.
            for (const std::wstring& below : NamesBelow(folder, relative + name + L"\\")) names.push_back(below);
        } else {
            names.push_back(relative + name);
        }
    } while (FindNextFileW(search, &found));
    FindClose(search);
    std::sort(names.begin(), names.end());
    return names;
}

StoredContainer ReadContainerFile(const std::wstring& path, const std::string& key)
{
    // Reads the whole file into memory and decodes it with the header key in effect and the given
    // key.
    return test_support::ReadContainer(ReadFileBytes(path), HeaderKeyInEffect(), key);
}

}  // namespace e2e::scenario
