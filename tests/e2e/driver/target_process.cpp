/*
 * Starts the program under test, or attaches to one already running, and owns its process handle.
 * Start and Attach both add the process to one shared job, which kills its members once the
 * driver's own process ends; failing to join only prints a warning. Release, called from the
 * destructor and from move assignment, first kills a program that is still running and lists its
 * windows. WaitForExit kills on timeout in the same way, and Kill waits until the process has
 * ended.
 */
#include "target_process.h"

#include "command_line.h"
#include "text.h"
#include "window_finder.h"

#include <cstdio>
#include <stdexcept>
#include <utility>

namespace e2e {

namespace {

// Every program the driver starts belongs to one job that ends them all when the
// scenario program ends, however it ends (a crash, or CTest stopping it at its
// timeout): a program left running would hold the test run's output open.
HANDLE ProgramsJob()
{
    // Created on first use and never closed, so kill-on-close takes effect only when the driver's
    // process ends. A null job means that creating it or setting its limit failed.
    static const HANDLE job = [] {
        HANDLE created = CreateJobObjectW(nullptr, nullptr);
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        if (created && !SetInformationJobObject(created, JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
            CloseHandle(created);
            created = nullptr;
        }
        return created;
    }();
    return job;
}

}  // namespace

TargetProcess TargetProcess::Start(const std::wstring& program, const std::vector<std::wstring>& arguments,
                                   const std::wstring& workingFolder)
{
    std::wstring commandLine = BuildCommandLine(program, arguments);
    std::wstring writable = commandLine;  // CreateProcessW may write into its command line
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    // Started suspended, so that it joins the job before it can start programs of its own.
    const BOOL started =
        CreateProcessW(program.c_str(), writable.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr,
                       workingFolder.empty() ? nullptr : workingFolder.c_str(), &startup, &info);
    if (!started) {
        throw std::runtime_error("cannot start " + WideToUtf8(commandLine) + ": error " +
                                 std::to_string(GetLastError()));
    }
    // Both calls return the same handle, made by the first.
    if (!ProgramsJob() || !AssignProcessToJobObject(ProgramsJob(), info.hProcess)) {
        std::fprintf(stderr, "e2e: %s runs outside the job that ends it with the scenario\n",
                     WideToUtf8(commandLine).c_str());
    }
    // Only now may the program run. Its thread handle is not needed afterwards, while the process
    // handle stays with the object.
    ResumeThread(info.hThread);
    CloseHandle(info.hThread);
    return TargetProcess(info.hProcess, info.dwProcessId, std::move(commandLine));
}

TargetProcess TargetProcess::Attach(DWORD processId, std::wstring commandLine)
{
    HANDLE process = OpenProcess(PROCESS_ALL_ACCESS, FALSE, processId);
    if (!process) {
        throw std::runtime_error("cannot open " + WideToUtf8(commandLine) + ": error " +
                                 std::to_string(GetLastError()));
    }
    if (!ProgramsJob() || !AssignProcessToJobObject(ProgramsJob(), process)) {
        std::fprintf(stderr, "e2e: %s runs outside the job that ends it with the scenario\n",
                     WideToUtf8(commandLine).c_str());
    }
    return TargetProcess(process, processId, std::move(commandLine));
}

TargetProcess::TargetProcess(HANDLE process, DWORD id, std::wstring commandLine)
    : m_process(process), m_id(id), m_commandLine(std::move(commandLine))
{}

TargetProcess::TargetProcess(TargetProcess&& other) noexcept
    : m_process(std::exchange(other.m_process, nullptr)), m_id(std::exchange(other.m_id, 0)),
      m_commandLine(std::move(other.m_commandLine))
{}

TargetProcess& TargetProcess::operator=(TargetProcess&& other) noexcept
{
    if (this != &other) {
        // Kills and closes the program this object held before taking over the other's.
        Release();
        m_process = std::exchange(other.m_process, nullptr);
        m_id = std::exchange(other.m_id, 0);
        m_commandLine = std::move(other.m_commandLine);
    }
    return *this;
}

TargetProcess::~TargetProcess()
{
    Release();
}

void TargetProcess::Release()
{
    // A moved-from object has nothing to release.
    if (!m_process) return;
    if (!HasExited()) {
        std::fprintf(stderr, "e2e: killing %s, still running; its windows:\n%s\n", WideToUtf8(m_commandLine).c_str(),
                     WideToUtf8(DescribeWindows(m_id)).c_str());
        Kill();
    }
    CloseHandle(m_process);
    m_process = nullptr;
}

bool TargetProcess::HasExited() const
{
    // An object without a handle counts as not exited.
    return m_process && WaitForSingleObject(m_process, 0) == WAIT_OBJECT_0;
}

ExitOutcome TargetProcess::WaitForExit(Milliseconds timeout)
{
    ExitOutcome outcome;
    if (WaitForSingleObject(m_process, static_cast<DWORD>(timeout.count())) == WAIT_OBJECT_0) {
        outcome.exited = true;
        GetExitCodeProcess(m_process, &outcome.exitCode);
        return outcome;
    }
    // The windows are listed before the kill, which would close them.
    outcome.openWindows = DescribeWindows(m_id);
    Kill();
    return outcome;
}

void TargetProcess::Kill()
{
    if (!m_process || HasExited()) return;
    TerminateProcess(m_process, kKilledExitCode);
    // TerminateProcess does not wait for the end, so this waits up to kWindowTimeout for the
    // process to be signalled.
    WaitForSingleObject(m_process, static_cast<DWORD>(kWindowTimeout.count()));
}

}  // namespace e2e
