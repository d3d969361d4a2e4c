// Start-up to the first dialog. bench/startup_bench/startup_bench.sh starts it once
// per timed run, alternating vornakel.exe with minimal_dialog.exe (a program that only
// shows one dialog) in the same Wine session, and takes the medians.
//
//     startup_bench.exe encrypt <input>      vornakel.exe <input>, to "暗号キーの入力"
//     startup_bench.exe decrypt <container>  vornakel.exe <container>, to "復号キーの入力"
//     startup_bench.exe minimal              minimal_dialog.exe, to its one dialog
//     startup_bench.exe minimal-libraries    minimal_dialog_libraries.exe (the same with
//                                            vornakel.exe's system libraries and manifest)
//
// Each prints one line "startup=<s> process=<s>":
//   startup  from just before the process is created to the moment its dialog is a
//            visible top-level window of that process. The dialog is looked for every
//            2 ms (the other benchmarks poll every 50 ms, too coarse for windows this
//            short), so the end of the window is late by up to that much, on both sides.
//   process  from the same start to the end of the process: the dialog is cancelled,
//            vornakel.exe's result dialog (which reports the cancel) is closed with OK,
//            and the program must end with 0.
// Nothing is written: both cases of vornakel.exe stop at the key, before any output.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "bench_run.h"
#include "e2e_driver.h"

namespace {

using namespace bench;

constexpr DWORD kPollMilliseconds = 2;
constexpr e2e::Milliseconds kStartLimit{60 * 1000};
constexpr wchar_t kEncryptKeyCaption[] = L"暗号キーの入力";
constexpr wchar_t kDecryptKeyCaption[] = L"復号キーの入力";
constexpr wchar_t kMinimalCaption[] = L"最小ダイアログ";

struct StartupFigures {
    double startupSeconds = 0;
    double processSeconds = 0;
};

// The visible dialog of `process` with exactly `caption`. FindWindowEx compares the
// stored captions without sending the program a message, so a poll costs the program
// under test nothing but the shared Wine server's time. Null when the process ends
// first or at the limit.
HWND PollForDialog(const e2e::TargetProcess& process, const wchar_t* caption)
{
    const auto deadline = Clock::now() + kStartLimit;
    for (;;) {
        for (HWND window = FindWindowExW(nullptr, nullptr, e2e::kDialogClass.data(), caption); window;
             window = FindWindowExW(nullptr, window, e2e::kDialogClass.data(), caption)) {
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner == process.Id() && IsWindowVisible(window)) return window;
        }
        if (process.HasExited() || Clock::now() >= deadline) return nullptr;
        Sleep(kPollMilliseconds);
    }
}

void ExpectEndWithZero(e2e::TargetProcess& process, const char* name)
{
    const e2e::ExitOutcome outcome = process.WaitForExit(kStartLimit);
    if (!outcome.exited) throw std::runtime_error(std::string(name) + " did not end");
    if (outcome.exitCode != 0)
        throw std::runtime_error(std::string(name) + " ended with " + std::to_string(outcome.exitCode));
}

// vornakel.exe with one input, to the key dialog with `caption`; then Cancel, which
// the result dialog reports, and OK there ends the run.
StartupFigures VornakelToKeyDialog(const std::wstring& input, const wchar_t* caption)
{
    const auto processStart = Clock::now();
    e2e::TargetProcess vornakel = e2e::TargetProcess::Start(e2e::UnixToWinePath(STARTUP_BENCH_VORNAKEL_EXE), {input});
    HWND keyDialog = Required(PollForDialog(vornakel, caption), "key dialog", vornakel);
    StartupFigures figures;
    figures.startupSeconds = SecondsBetween(processStart, Clock::now());

    e2e::ClickButton(keyDialog, IDCANCEL);
    HWND result = Required(e2e::WaitForDialog(vornakel, kResultCaption, kStartLimit), "result dialog", vornakel);
    if (e2e::GetControlText(result, kResultText).empty()) throw std::runtime_error("the result dialog is empty");
    e2e::ClickButton(result, IDOK);
    ExpectEndWithZero(vornakel, "vornakel.exe");
    figures.processSeconds = SecondsBetween(processStart, Clock::now());
    return figures;
}

// One of the minimal programs (the Unix path `program`), to its dialog; then Cancel,
// which ends it.
StartupFigures MinimalDialog(const char* program)
{
    const auto processStart = Clock::now();
    e2e::TargetProcess minimal = e2e::TargetProcess::Start(e2e::UnixToWinePath(program), {});
    HWND dialog = Required(PollForDialog(minimal, kMinimalCaption), "dialog", minimal);
    StartupFigures figures;
    figures.startupSeconds = SecondsBetween(processStart, Clock::now());

    e2e::ClickButton(dialog, IDCANCEL);
    ExpectEndWithZero(minimal, program);
    figures.processSeconds = SecondsBetween(processStart, Clock::now());
    return figures;
}

int Print(const StartupFigures& figures)
{
    std::printf("startup=%.4f process=%.4f\n", figures.startupSeconds, figures.processSeconds);
    return 0;
}

int Usage()
{
    std::fprintf(stderr, "usage: startup_bench.exe encrypt <input>\n"
                         "       startup_bench.exe decrypt <container>\n"
                         "       startup_bench.exe minimal\n"
                         "       startup_bench.exe minimal-libraries\n");
    return 2;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 2) return Usage();
    const std::wstring mode = argv[1];
    try {
        if (mode == L"encrypt" && argc == 3) return Print(VornakelToKeyDialog(argv[2], kEncryptKeyCaption));
        if (mode == L"decrypt" && argc == 3) return Print(VornakelToKeyDialog(argv[2], kDecryptKeyCaption));
        if (mode == L"minimal" && argc == 2) return Print(MinimalDialog(STARTUP_BENCH_MINIMAL_EXE));
        if (mode == L"minimal-libraries" && argc == 2) return Print(MinimalDialog(STARTUP_BENCH_MINIMAL_LIBRARIES_EXE));
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "startup_bench: %s\n", failure.what());
        return 1;
    }
    return Usage();
}
