// The file and console layer of smk.exe (Win32 calls, wide paths throughout). It is
// self-contained rather than built on the program's os layer: the tool needs only a
// handful of calls, and the os layer carries the program's job state and fault seam.
#include "smk/platform.h"

#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <utility>

#include "cipher/stored_entry.h"
#include "smk/temporary_name.h"
#include "smk/utf_text.h"

namespace smk {

namespace {

// Holds the first console break seen, 1 for a closed console and 2 for Ctrl-C or Ctrl-Break; 0
// means none yet. Interrupted and InterruptSignal read it.
std::atomic<int> g_signal{0};
// Once a write to standard output fails, this stays set, later writes are skipped, and the
// failure's code is kept in g_outputError for StandardOutputFailed.
std::atomic<bool> g_outputFailed{false};
std::atomic<unsigned long> g_outputError{0};

// 100-nanosecond intervals between 1601-01-01 and 1970-01-01.
constexpr int64_t kUnixEpochInFileTime = 116444736000000000LL;

// Joins the two 32-bit halves into one tick count, then converts to seconds since 1970. For
// example, 116444736600000000 ticks is 600000000 ticks past the epoch, which is 60 seconds. A zero
// FILETIME maps to 0 rather than to a date before 1970.
int64_t UnixSeconds(const FILETIME& time)
{
    const int64_t ticks = (static_cast<int64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    return ticks == 0 ? 0 : (ticks - kUnixEpochInFileTime) / 10000000;
}

// The reverse of UnixSeconds: 1 second becomes 116444736010000000 ticks, split into low and high
// halves. A 0 passed here would mean 1970 itself, so SetTimes does not pass zeros to the system.
FILETIME FileTimeOf(int64_t seconds)
{
    const int64_t ticks = seconds * 10000000 + kUnixEpochInFileTime;
    FILETIME time;
    time.dwLowDateTime = static_cast<DWORD>(ticks);
    time.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
    return time;
}

// Gets the system's text for an error code and trims the line break and spaces the system appends.
// It falls back to "system error N" when no text exists.
std::string ErrorText(DWORD code)
{
    wchar_t* text = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring wide = length != 0 && text != nullptr ? std::wstring(text, length) : std::wstring();
    // FormatMessageW allocated this buffer because of FORMAT_MESSAGE_ALLOCATE_BUFFER, so it must
    // be released with LocalFree.
    if (text != nullptr) LocalFree(text);
    while (!wide.empty() && (wide.back() == L'\n' || wide.back() == L'\r' || wide.back() == L' ')) wide.pop_back();
    if (wide.empty()) return "system error " + std::to_string(code);
    return Utf16ToUtf8(std::u16string(wide.begin(), wide.end()));
}

// Class fields keep handles as intptr_t, with -1 (INVALID_HANDLE_VALUE) marking the closed state.
HANDLE AsHandle(intptr_t value)
{
    return reinterpret_cast<HANDLE>(value);
}

// A leading dot hides nothing on Windows; a tilde marks a temporary.
constexpr char kTemporaryLead = '~';

// Writes in pieces of at most 1 GiB because WriteFile takes a DWORD length, so a 3 GiB buffer
// needs at least three calls. A call that writes nothing counts as a failure, which keeps the loop
// from spinning forever.
bool WriteAll(HANDLE handle, const void* bytes, std::size_t length)
{
    const char* at = static_cast<const char*>(bytes);
    while (length > 0) {
        const DWORD part = length > 0x40000000 ? 0x40000000 : static_cast<DWORD>(length);
        DWORD done = 0;
        if (!WriteFile(handle, at, part, &done, nullptr) || done == 0) return false;
        at += done;
        length -= done;
    }
    return true;
}

// On a console, text goes through WriteConsoleW as UTF-16 so that non-ASCII characters show
// correctly; invalid UTF-8 is widened byte by byte. When the handle is redirected to a file or
// pipe, the UTF-8 bytes are written unchanged.
bool WriteConsoleText(DWORD which, const std::string& utf8)
{
    const HANDLE handle = GetStdHandle(which);
    DWORD mode = 0;
    if (GetConsoleMode(handle, &mode)) {
        std::u16string wide;
        if (!Utf8ToUtf16(utf8, wide)) wide.assign(utf8.begin(), utf8.end());
        DWORD done = 0;
        return WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &done, nullptr) != 0;
    }
    return WriteAll(handle, utf8.data(), utf8.size());
}

// compare_exchange keeps only the first event, so a later Ctrl-C cannot overwrite an earlier
// close. Returning TRUE stops the default handler from ending the process; FALSE passes any other
// event on.
BOOL WINAPI OnConsoleBreak(DWORD event)
{
    // Ctrl-C and Ctrl-Break count as SIGINT, the closing of the console as SIGHUP.
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT || event == CTRL_CLOSE_EVENT) {
        int none = 0;
        g_signal.compare_exchange_strong(none, event == CTRL_CLOSE_EVENT ? 1 : 2);
        return TRUE;
    }
    return FALSE;
}

}  // namespace

// Identical to ReadNodeFacts here. GetFileAttributesExW reports on a link itself, so a link comes
// back as NodeType::Other either way.
NodeFacts ReadFollowedFacts(const fs::path& path, std::string& error)
{
    return ReadNodeFacts(path, error);
}

// A missing file or path leaves error empty and returns default facts, so callers tell "absent"
// from "unreadable" by whether error is set. The size is filled in only for plain files.
NodeFacts ReadNodeFacts(const fs::path& path, std::string& error)
{
    NodeFacts facts;
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) {
        const DWORD code = GetLastError();
        if (code != ERROR_FILE_NOT_FOUND && code != ERROR_PATH_NOT_FOUND) error = ErrorText(code);
        return facts;
    }
    facts.attributes = data.dwFileAttributes;
    // Reparse points are tested before the folder bit, so a linked folder is reported as Other,
    // not Folder.
    if (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        facts.type = NodeType::Other;
    } else if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        facts.type = NodeType::Folder;
    } else {
        facts.type = NodeType::File;
        facts.size = (static_cast<int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    }
    facts.writeTime = UnixSeconds(data.ftLastWriteTime);
    facts.accessTime = UnixSeconds(data.ftLastAccessTime);
    facts.creationTime = UnixSeconds(data.ftCreationTime);
    // Some file systems keep no access or creation time and report zero; the write time stands in
    // so that later restores get a real value.
    if (facts.accessTime == 0) facts.accessTime = facts.writeTime;
    if (facts.creationTime == 0) facts.creationTime = facts.writeTime;
    return facts;
}

InputFile::~InputFile()
{
    Close();
}

// The file is opened with read sharing only, so no one can write to it while it is being read. The
// size is taken once here and never refreshed.
bool InputFile::Open(const fs::path& path, std::string& error)
{
    Close();
    const HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        error = ErrorText(GetLastError());
        return false;
    }
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(handle, &size)) {
        error = ErrorText(GetLastError());
        CloseHandle(handle);
        return false;
    }
    m_handle = reinterpret_cast<intptr_t>(handle);
    m_size = size.QuadPart;
    return true;
}

// Standard input is copied into a temporary file opened with delete-on-close and no sharing, so
// the copy disappears when the handle is closed.
bool InputFile::OpenStandardInput(std::string& error)
{
    Close();
    // A copy in a temporary file that goes with its handle: the reader needs the size.
    wchar_t folder[MAX_PATH + 1] = {};
    wchar_t name[MAX_PATH + 1] = {};
    // A zero unique value makes GetTempFileNameW create an empty file under that name;
    // CREATE_ALWAYS below reopens it with the delete-on-close flag.
    if (GetTempPathW(MAX_PATH + 1, folder) == 0 || GetTempFileNameW(folder, L"smk", 0, name) == 0) {
        error = ErrorText(GetLastError());
        return false;
    }
    const HANDLE copy = CreateFileW(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (copy == INVALID_HANDLE_VALUE) {
        error = ErrorText(GetLastError());
        return false;
    }
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    static char buffer[1 << 16];
    int64_t total = 0;
    for (;;) {
        DWORD got = 0;
        // Both a failed read and a zero-byte read end the copy, so a broken input pipe is treated
        // as the end of the data.
        if (!ReadFile(input, buffer, sizeof buffer, &got, nullptr) || got == 0) break;
        if (!WriteAll(copy, buffer, got)) {
            error = ErrorText(GetLastError());
            CloseHandle(copy);
            return false;
        }
        total += got;
    }
    LARGE_INTEGER start{};
    // Rewinds so that the first Read starts at the beginning of the copied data.
    SetFilePointerEx(copy, start, nullptr, FILE_BEGIN);
    m_handle = reinterpret_cast<intptr_t>(copy);
    m_size = total;
    return true;
}

// Loops until length bytes are read or the file ends. It returns fewer bytes only at the end, 0
// when already there, and -1 with error set on a read failure.
int64_t InputFile::Read(void* buffer, std::size_t length, std::string& error)
{
    std::size_t got = 0;
    while (got < length) {
        DWORD done = 0;
        const DWORD part = static_cast<DWORD>(length - got);
        if (!ReadFile(AsHandle(m_handle), static_cast<char*>(buffer) + got, part, &done, nullptr)) {
            error = ErrorText(GetLastError());
            return -1;
        }
        if (done == 0) break;
        got += done;
    }
    return static_cast<int64_t>(got);
}

// Moves the file pointer by count from the current position without reading.
bool InputFile::Skip(int64_t count, std::string& error)
{
    LARGE_INTEGER distance{};
    distance.QuadPart = count;
    if (SetFilePointerEx(AsHandle(m_handle), distance, nullptr, FILE_CURRENT)) return true;
    error = ErrorText(GetLastError());
    return false;
}

void InputFile::Close()
{
    if (m_handle != -1) CloseHandle(AsHandle(m_handle));
    m_handle = -1;
}

OutputFolder::~OutputFolder()
{
    Close();
}

OutputFolder::OutputFolder(OutputFolder&& other) noexcept
    : m_handle(std::exchange(other.m_handle, -1)), m_path(std::move(other.m_path))
{}

OutputFolder& OutputFolder::operator=(OutputFolder&& other) noexcept
{
    if (this != &other) {
        m_handle = std::exchange(other.m_handle, -1);
        m_path = std::move(other.m_path);
    }
    return *this;
}

// Only forgets the handle value; this file addresses the folder through m_path throughout.
void OutputFolder::Close()
{
    m_handle = -1;
}

// Requires an existing folder. A missing path reports the system's text, and an existing file
// reports "not a folder".
bool OutputFolder::Open(const fs::path& path, std::string& error)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        error = attributes == INVALID_FILE_ATTRIBUTES ? ErrorText(GetLastError()) : "not a folder";
        return false;
    }
    m_path = path;
    return true;
}

bool OutputFolder::OpenChild(const OutputFolder& parent, const fs::path& name, std::string& error)
{
    const fs::path path = parent.m_path / name;
    if (!MakeFolder(path, error)) return false;
    m_path = path;
    return true;
}

NodeFacts OutputFolder::FactsOf(const fs::path& name, std::string& error) const
{
    return ReadNodeFacts(m_path / name, error);
}

// Returns bare names, not full paths, of the files in this folder that match the temporary
// pattern. If none match or the search fails, the list is empty.
std::vector<fs::path> OutputFolder::LeftoverTemporaries() const
{
    std::vector<fs::path> found;
    WIN32_FIND_DATAW data{};
    const HANDLE listing = FindFirstFileW((m_path / L"~smk.*.smk-part").c_str(), &data);
    if (listing == INVALID_HANDLE_VALUE) return found;
    do {
        found.emplace_back(data.cFileName);
    } while (FindNextFileW(listing, &data));
    FindClose(listing);
    return found;
}

FileIdentity OutputFolder::Identity() const
{
    // Folders are told apart by their paths here.
    const std::wstring& text = m_path.native();
    // The first field is fixed at 1 rather than a volume serial, so two different paths to the
    // same folder yield different identities.
    return FileIdentity{1, std::hash<std::wstring>{}(text)};
}

OutputFile::~OutputFile()
{
    Discard();
}

// Drops any earlier temporary, then FirstFreeTemporaryName offers candidate names. The callback
// answers Made, Taken or Failed for each, and stores the handle as soon as one is created.
bool OutputFile::CreateTemporary(const OutputFolder& folder, std::string& error)
{
    Discard();
    m_folderPath = folder.Path();
    m_position = 0;
    const std::string made = FirstFreeTemporaryName(
        kTemporaryLead,
        [&](const std::string& name) {
            // Each byte of the candidate name is widened to one wide character.
            const fs::path candidate = m_folderPath / fs::path(std::wstring(name.begin(), name.end()));
            // CREATE_NEW fails on an existing name, so checking for the name and creating the file
            // happen in one step.
            const HANDLE handle = CreateFileW(candidate.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                              FILE_ATTRIBUTE_NORMAL, nullptr);
            if (handle != INVALID_HANDLE_VALUE) {
                m_handle = reinterpret_cast<intptr_t>(handle);
                return NameTry::Made;
            }
            const DWORD code = GetLastError();
            if (code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS) return NameTry::Taken;
            error = ErrorText(code);
            return NameTry::Failed;
        },
        error);
    // An empty result means no file was made; error was set either by the callback or by
    // FirstFreeTemporaryName.
    if (made.empty()) return false;
    m_name = fs::path(std::wstring(made.begin(), made.end()));
    return true;
}

// m_position counts the bytes appended through Write and grows only when the whole buffer was
// written.
bool OutputFile::Write(const void* bytes, std::size_t length, std::string& error)
{
    if (WriteAll(AsHandle(m_handle), bytes, length)) {
        m_position += static_cast<int64_t>(length);
        return true;
    }
    error = ErrorText(GetLastError());
    return false;
}

// Saves the current pointer, writes at offset, then seeks back, so the next Write still appends
// where it left off. m_position is not changed.
bool OutputFile::WriteAt(int64_t offset, const void* bytes, std::size_t length, std::string& error)
{
    LARGE_INTEGER position{};
    LARGE_INTEGER back{};
    LARGE_INTEGER zero{};
    position.QuadPart = offset;
    if (SetFilePointerEx(AsHandle(m_handle), zero, &back, FILE_CURRENT) &&
        SetFilePointerEx(AsHandle(m_handle), position, nullptr, FILE_BEGIN) &&
        WriteAll(AsHandle(m_handle), bytes, length) &&
        SetFilePointerEx(AsHandle(m_handle), back, nullptr, FILE_BEGIN)) {
        return true;
    }
    error = ErrorText(GetLastError());
    return false;
}

// A time of 0 passes a null pointer, which leaves that time unchanged on the file. SetFileTime
// takes creation, access, write, which is a different order from this method's parameters.
bool OutputFile::SetTimes(int64_t accessTime, int64_t writeTime, int64_t creationTime, std::string& error)
{
    const FILETIME access = FileTimeOf(accessTime);
    const FILETIME write = FileTimeOf(writeTime);
    const FILETIME creation = FileTimeOf(creationTime);
    if (SetFileTime(AsHandle(m_handle), creationTime != 0 ? &creation : nullptr, accessTime != 0 ? &access : nullptr,
                    writeTime != 0 ? &write : nullptr)) {
        return true;
    }
    error = ErrorText(GetLastError());
    return false;
}

// The attributes are only stored here; Publish applies them by path after the handle is closed and
// the file renamed.
bool OutputFile::SetAttributes(uint32_t attributes, std::string&)
{
    m_attributes = attributes;
    return true;
}

// The volume serial plus the file index identify the file itself, whatever its name. If the query
// fails, a default-constructed identity is returned.
FileIdentity OutputFile::Identity() const
{
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(AsHandle(m_handle), &information)) return FileIdentity{};
    return FileIdentity{information.dwVolumeSerialNumber,
                        (static_cast<uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow};
}

// The handle is closed first because it was opened without sharing, which would make the rename
// fail. Without replace, an existing target makes the move fail, and existed lets the caller tell
// a name clash from other errors.
bool OutputFile::Publish(const fs::path& name, bool replace, bool& existed, std::string& error)
{
    existed = false;
    CloseHandle(AsHandle(m_handle));
    m_handle = -1;
    const fs::path from = m_folderPath / m_name;
    const fs::path target = m_folderPath / name;
    // On failure m_name is kept, so Discard still deletes the temporary.
    if (!MoveFileExW(from.c_str(), target.c_str(), replace ? MOVEFILE_REPLACE_EXISTING : 0)) {
        const DWORD code = GetLastError();
        existed = code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS;
        error = ErrorText(code);
        return false;
    }
    // From here the file lives under its final name. Clearing m_name stops Discard from deleting
    // it, even if restoring the attributes fails below.
    m_name.clear();
    // Only these five attribute bits are restored. If none remain, FILE_ATTRIBUTE_NORMAL is used,
    // since SetFileAttributesW takes that value to mean "none".
    const DWORD kept = m_attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                       FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
    if (!SetFileAttributesW(target.c_str(), kept == 0 ? FILE_ATTRIBUTE_NORMAL : kept)) {
        error = "attributes not restored: " + ErrorText(GetLastError());
        return false;
    }
    return true;
}

// Deletes the temporary only while it is still unpublished; after a successful Publish, only the
// handle state is reset.
void OutputFile::Discard()
{
    if (m_handle != -1) CloseHandle(AsHandle(m_handle));
    m_handle = -1;
    if (!m_name.empty()) DeleteFileW((m_folderPath / m_name).c_str());
    m_name.clear();
}

// Accepted and ignored on this platform.
void AllowUnnamedTemporaries(bool) {}

// Succeeds for a new folder or for an existing real folder. An existing link or file at the path
// fails with a short reason. Any other error, including an existing name whose attributes cannot
// be read, reports the system's text.
bool MakeFolder(const fs::path& path, std::string& error)
{
    if (CreateDirectoryW(path.c_str(), nullptr)) return true;
    const DWORD code = GetLastError();
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (code == ERROR_ALREADY_EXISTS && attributes != INVALID_FILE_ATTRIBUTES) {
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) && !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return true;
        error = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) ? "a link is in the way" : "a file is in the way";
        return false;
    }
    error = ErrorText(code);
    return false;
}

// wchar_t is 16 bits on Windows, so the native code units copy across unchanged and this
// conversion cannot fail.
bool NameToUtf16(const fs::path& name, std::u16string& text)
{
    const std::wstring& wide = name.native();
    text.assign(wide.begin(), wide.end());
    return true;
}

fs::path PathFromUtf16(std::u16string_view text)
{
    return fs::path(std::wstring(text.begin(), text.end()));
}

// Uses backslashes only and strips trailing ones. For example, "C:/data/" becomes "C:\data", and a
// drive root "C:\" becomes "C:".
std::u16string StoredFolderText(const fs::path& absoluteFolder)
{
    std::wstring text = absoluteFolder.native();
    for (wchar_t& ch : text) {
        if (ch == L'/') ch = L'\\';
    }
    while (!text.empty() && text.back() == L'\\') text.pop_back();
    return std::u16string(text.begin(), text.end());
}

std::string LastErrorText()
{
    return ErrorText(GetLastError());
}

bool StandardErrorIsTerminal()
{
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

// Returns the width of the visible window, not the buffer: Left 0 and Right 79 give 80. It returns
// 0 when standard error is not a console.
int TerminalColumns()
{
    CONSOLE_SCREEN_BUFFER_INFO information{};
    if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_ERROR_HANDLE), &information)) return 0;
    return information.srWindow.Right - information.srWindow.Left + 1;
}

// After the first failure nothing more is written, so one broken pipe leaves one stored error
// code.
void WriteStandardOutput(const std::string& utf8)
{
    if (g_outputFailed.load()) return;
    if (WriteConsoleText(STD_OUTPUT_HANDLE, utf8)) return;
    g_outputError.store(GetLastError());
    g_outputFailed.store(true);
}

bool StandardOutputFailed(std::string& error)
{
    if (!g_outputFailed.load()) return false;
    error = ErrorText(g_outputError.load());
    return true;
}

// Failures are ignored here because there is nowhere left to report them.
void WriteStandardError(const std::string& utf8)
{
    WriteConsoleText(STD_ERROR_HANDLE, utf8);
}

// Opens the console's own input, so the prompt works even when standard input is redirected. Echo
// is switched off for the read and the saved mode is restored afterwards.
bool ReadSecretLine(const std::string& prompt, std::string& utf8)
{
    utf8.clear();
    const HANDLE input = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     nullptr, OPEN_EXISTING, 0, nullptr);
    if (input == INVALID_HANDLE_VALUE) return false;
    DWORD saved = 0;
    if (!GetConsoleMode(input, &saved)) {
        CloseHandle(input);
        return false;
    }
    SetConsoleMode(input, (saved | ENABLE_LINE_INPUT | ENABLE_PROCESSED_INPUT) & ~ENABLE_ECHO_INPUT);
    WriteStandardError(prompt);
    std::wstring line;
    bool ended = false;
    for (;;) {
        wchar_t ch = 0;
        DWORD got = 0;
        // A failed read, an empty read or a pending interrupt ends the line early. The text read
        // so far is still returned in utf8, but the result is false.
        if (!ReadConsoleW(input, &ch, 1, &got, nullptr) || got == 0 || Interrupted()) {
            ended = true;
            break;
        }
        if (ch == L'\n') break;
        // Enter arrives as "\r\n": the carriage return is dropped and the line feed ends the line.
        if (ch != L'\r') line.push_back(ch);
    }
    SetConsoleMode(input, saved);
    CloseHandle(input);
    // The Enter key was not echoed, so without this newline the next output would continue on the
    // prompt's line.
    WriteStandardError("\n");
    utf8 = Utf16ToUtf8(std::u16string(line.begin(), line.end()));
    // The wide copy is wiped before it is freed; clearing the UTF-8 copy in utf8 is up to the
    // caller.
    SecureZeroMemory(line.data(), line.size() * sizeof(wchar_t));
    return !ended;
}

// OnConsoleBreak only records the event, so the rest of the program must poll Interrupted to stop.
void InstallInterruptHandler()
{
    SetConsoleCtrlHandler(OnConsoleBreak, TRUE);
}

bool Interrupted()
{
    return g_signal.load() != 0;
}

int InterruptSignal()
{
    return g_signal.load();
}

unsigned long ProcessId()
{
    return GetCurrentProcessId();
}

// Returns false only when the variable does not exist. If the size query fails for another reason,
// the result is true with an empty string.
bool EnvironmentText(const char* name, std::string& utf8)
{
    const std::wstring wideName(name, name + std::char_traits<char>::length(name));
    // Without a buffer, the call returns the size needed including the terminating zero. For "abc"
    // that is 4; the second call returns 3, and the string is cut to that length.
    const DWORD needed = GetEnvironmentVariableW(wideName.c_str(), nullptr, 0);
    if (needed == 0) {
        if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return false;
        utf8.clear();
        return true;
    }
    std::wstring value(needed, L'\0');
    const DWORD length = GetEnvironmentVariableW(wideName.c_str(), value.data(), needed);
    value.resize(length);
    utf8 = Utf16ToUtf8(std::u16string(value.begin(), value.end()));
    SecureZeroMemory(value.data(), value.size() * sizeof(wchar_t));
    return true;
}

bool ReadableByOthers(const fs::path&)
{
    return false;  // access lists are not looked at
}

// An argument that is not valid UTF-8 is widened byte by byte instead of being rejected.
fs::path PathFromArgument(const std::string& utf8)
{
    std::u16string wide;
    if (!Utf8ToUtf16(utf8, wide)) wide.assign(utf8.begin(), utf8.end());
    return PathFromUtf16(wide);
}

std::string PathText(const fs::path& path)
{
    const std::wstring& wide = path.native();
    return Utf16ToUtf8(std::u16string(wide.begin(), wide.end()));
}

}  // namespace smk
