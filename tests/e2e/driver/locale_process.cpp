/*
 * Starts a Windows program through the Unix env and wine so that it runs under a chosen locale.
 * RunUnderLocale only launches it and lets go. StartUnderLocale first records the ids of the
 * processes with the program's file name, then launches the program. After that it polls for an id
 * missing from that record and attaches to that process.
 */
#include "locale_process.h"

#include "command_line.h"
#include "text.h"
#include "waiting.h"

#include <windows.h>
#include <tlhelp32.h>

#include <set>
#include <stdexcept>

namespace e2e {

namespace {

// Ids of the running processes whose executable has the file name `fileName`.
std::set<DWORD> ProcessesNamed(const std::wstring& fileName)
{
    std::set<DWORD> ids;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return ids;
    PROCESSENTRY32W entry{};
    // dwSize must be set before Process32FirstW, or the walk fails at once.
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
        // szExeFile holds the bare file name, which is compared without regard to case.
        if (lstrcmpiW(entry.szExeFile, fileName.c_str()) == 0) ids.insert(entry.th32ProcessID);
    }
    CloseHandle(snapshot);
    return ids;
}

std::wstring FileNameOf(const std::wstring& path)
{
    // Either separator counts: "C:\a\b.exe" gives "b.exe", and a name without a separator comes
    // back whole.
    const size_t cut = path.find_last_of(L"\\/");
    return cut == std::wstring::npos ? path : path.substr(cut + 1);
}

}  // namespace

void RunUnderLocale(std::string_view locale, const std::wstring& program, const std::vector<std::wstring>& arguments)
{
    // "Z:\usr\bin\env" is the Unix env; Wine splits this command line into its
    // arguments with the same rules as the program's splitter.
    const std::wstring env = L"Z:\\usr\\bin\\env";
    const std::wstring wideLocale = Utf8ToWide(locale);
    // The Unix command becomes env LC_ALL=x LANG=x wine program arguments; LC_ALL outranks any LC_
    // variable already set.
    std::vector<std::wstring> unixArguments = {L"LC_ALL=" + wideLocale, L"LANG=" + wideLocale, L"wine", program};
    unixArguments.insert(unixArguments.end(), arguments.begin(), arguments.end());
    std::wstring commandLine = BuildCommandLine(env, unixArguments);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    // CreateProcessW may write into the command line, so it gets the mutable buffer from data().
    if (!CreateProcessW(env.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &info)) {
        throw std::runtime_error("cannot start " + WideToUtf8(commandLine) + ": error " +
                                 std::to_string(GetLastError()));
    }
    // Both handles are closed at once; the started process runs on unwatched.
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
}

TargetProcess StartUnderLocale(std::string_view locale, const std::wstring& program,
                               const std::vector<std::wstring>& arguments)
{
    const std::wstring fileName = FileNameOf(program);
    const std::set<DWORD> before = ProcessesNamed(fileName);
    RunUnderLocale(locale, program, arguments);
    // Polls until an id appears that was not in the earlier record; 0 stands for none found yet.
    const DWORD started = WaitUntil(
        [&]() -> DWORD {
            for (const DWORD id : ProcessesNamed(fileName)) {
                if (before.count(id) == 0) return id;
            }
            return 0;
        },
        kProcessTimeout);
    // The command line is built from the program and its arguments alone, without env, the locale
    // or wine.
    const std::wstring commandLine = BuildCommandLine(program, arguments);
    if (started == 0) {
        throw std::runtime_error(WideToUtf8(commandLine) + " did not start under " + std::string(locale));
    }
    return TargetProcess::Attach(started, commandLine);
}

}  // namespace e2e
