#include "unix_permissions.h"

#include "command_line.h"
#include "text.h"
#include "waiting.h"

#include <windows.h>

#include <cstdio>
#include <stdexcept>
#include <utility>
#include <vector>

namespace e2e {

namespace {

constexpr wchar_t kProbeName[] = L"vornakel-e2e-write-check-";

// Starts a Unix program (Wine runs those too; "Z:\bin\chmod" is /bin/chmod). Wine
// hands back a process that has already ended: the caller waits for the effect.
void StartUnixProgram(const std::wstring& program, const std::vector<std::wstring>& arguments)
{
    std::wstring commandLine = BuildCommandLine(program, arguments);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &info)) {
        throw std::runtime_error("cannot start " + WideToUtf8(program) + " (error " + std::to_string(GetLastError()) +
                                 ")");
    }
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
}

}  // namespace

std::string UnixPathOf(const std::wstring& winePath)
{
    // Exported by Wine's kernel32; the answer lives on the process heap.
    using UnixFileName = char* (*)(const wchar_t*);
    const auto translate = reinterpret_cast<UnixFileName>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (!translate) throw std::runtime_error("not running under Wine: no wine_get_unix_file_name");
    char* unixPath = translate(winePath.c_str());
    if (!unixPath) throw std::runtime_error("Wine knows no Unix path for " + WideToUtf8(winePath));
    std::string result(unixPath);
    HeapFree(GetProcessHeap(), 0, unixPath);
    return result;
}

bool RefusesNewFiles(const std::wstring& folder)
{
    // A name of its own for every try: a probe that an earlier run left (Wine does not
    // always delete it on close) would otherwise make the folder look writable for good.
    static int serial = 0;
    const std::wstring probe = folder + (folder.back() == L'\\' ? L"" : L"\\") + kProbeName +
                               std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++serial) + L".tmp";
    HANDLE file = CreateFileW(probe.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        CloseHandle(file);
        DeleteFileW(probe.c_str());
        return false;
    }
    return GetLastError() == ERROR_ACCESS_DENIED;
}

namespace {

// Wine shows a folder without write permission as read-only; the attribute changes
// without anything being written, unlike a probe file, which could be created just
// before chmod took effect and then not be deleted, and stay in the user's folder.
bool ShowsReadOnly(const std::wstring& folder)
{
    const DWORD attributes = GetFileAttributesW(folder.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

}  // namespace

void SetFolderReadOnly(const std::wstring& folder, bool readOnly)
{
    StartUnixProgram(L"Z:\\bin\\chmod", {readOnly ? L"555" : L"u+w", L"--", Utf8ToWide(UnixPathOf(folder))});
    // chmod has ended once the attribute shows it; only then does the probe tell whether
    // the permission holds (it does not for root).
    const bool settled = WaitUntil([&] { return ShowsReadOnly(folder) == readOnly; }, Milliseconds(10000)) &&
                         RefusesNewFiles(folder) == readOnly;
    if (settled) return;
    throw std::runtime_error(WideToUtf8(folder) + (readOnly ? " still takes new files: is the scenario run as root?"
                                                            : " still refuses new files"));
}

ReadOnlyFolder::ReadOnlyFolder(std::wstring folder) : m_folder(std::move(folder))
{
    try {
        SetFolderReadOnly(m_folder, true);
    } catch (...) {
        // chmod did run: where it stops nobody (root), the folder is left as it was.
        StartUnixProgram(L"Z:\\bin\\chmod", {L"u+w", L"--", Utf8ToWide(UnixPathOf(m_folder))});
        throw;
    }
}

ReadOnlyFolder::~ReadOnlyFolder()
{
    try {
        SetFolderReadOnly(m_folder, false);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "e2e: %s\n", error.what());
    }
}

namespace {

// The error of a listing of `folder`, or ERROR_SUCCESS when it can be listed.
DWORD ListingError(const std::wstring& folder)
{
    WIN32_FIND_DATAW item{};
    HANDLE listing = FindFirstFileW((folder + L"\\*").c_str(), &item);
    if (listing == INVALID_HANDLE_VALUE) return GetLastError();
    FindClose(listing);
    return ERROR_SUCCESS;
}

}  // namespace

UnlistableFolder::UnlistableFolder(std::wstring folder) : m_folder(std::move(folder))
{
    StartUnixProgram(L"Z:\\bin\\chmod", {L"000", L"--", Utf8ToWide(UnixPathOf(m_folder))});
    if (WaitUntil([&] { return ListingError(m_folder) == ERROR_ACCESS_DENIED; }, Milliseconds(10000))) return;
    StartUnixProgram(L"Z:\\bin\\chmod", {L"700", L"--", Utf8ToWide(UnixPathOf(m_folder))});
    throw std::runtime_error(WideToUtf8(m_folder) + " can still be listed: is the scenario run as root?");
}

UnlistableFolder::~UnlistableFolder()
{
    StartUnixProgram(L"Z:\\bin\\chmod", {L"700", L"--", Utf8ToWide(UnixPathOf(m_folder))});
    if (!WaitUntil([&] { return ListingError(m_folder) == ERROR_SUCCESS; }, Milliseconds(10000))) {
        std::fprintf(stderr, "e2e: %s still cannot be listed\n", WideToUtf8(m_folder).c_str());
    }
}

}  // namespace e2e
