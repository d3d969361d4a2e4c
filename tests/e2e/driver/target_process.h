// The program under test: started with arguments, watched, and ended with a limit.
#pragma once

#include "waiting.h"

#include <windows.h>

#include <string>
#include <vector>

namespace e2e {

// How a wait for the end of the program came out.
struct ExitOutcome {
    bool exited = false;       // the program ended by itself within the limit
    DWORD exitCode = 0;        // its exit code, when it ended by itself
    std::wstring openWindows;  // at a timeout: its windows as they were before it was killed
};

class TargetProcess {
public:
    // Exit code given to a program that the driver kills.
    static constexpr DWORD kKilledExitCode = 0xDEAD;

    // Starts `program` (a Windows path) with the arguments, each quoted so that the
    // program's command-line splitter gets it back unchanged. An empty working folder
    // keeps ours. Throws std::runtime_error when the program cannot be started.
    static TargetProcess Start(const std::wstring& program, const std::vector<std::wstring>& arguments,
                               const std::wstring& workingFolder = {});

    // Takes on a program that is already running, found by its process id (one started
    // by another way, see locale_process.h); `commandLine` is what messages show of it.
    // It joins the job that ends it with the scenario. Throws std::runtime_error when
    // the process cannot be opened.
    static TargetProcess Attach(DWORD processId, std::wstring commandLine);

    TargetProcess(TargetProcess&& other) noexcept;
    TargetProcess& operator=(TargetProcess&& other) noexcept;
    TargetProcess(const TargetProcess&) = delete;
    TargetProcess& operator=(const TargetProcess&) = delete;
    // A program still running when its owner goes (a failed assertion) is killed, with
    // a list of its windows on stderr, so that it cannot hold up the test run.
    ~TargetProcess();

    DWORD Id() const { return m_id; }
    HANDLE Handle() const { return m_process; }
    const std::wstring& CommandLine() const { return m_commandLine; }

    bool HasExited() const;

    // Waits for the end of the program. On a timeout lists its windows, kills it and
    // reports exited = false.
    ExitOutcome WaitForExit(Milliseconds timeout = kProcessTimeout);

    // Ends the program at once and waits until it is gone.
    void Kill();

private:
    TargetProcess(HANDLE process, DWORD id, std::wstring commandLine);
    void Release();

    HANDLE m_process = nullptr;
    DWORD m_id = 0;
    std::wstring m_commandLine;
};

}  // namespace e2e
