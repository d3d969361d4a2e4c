// Restores gathered containers with the real vornakel.exe, driven through its
// decryption-key dialog and folder browser. bench/decrypt_bench/decrypt_bench.sh makes
// the containers with the program's own encryption ("make"), then starts one timed
// restoration per run, alternating with 7-Zip extracting the same files, and takes the
// medians; 7-Zip is timed by the script, because Wine hands back a Unix program as
// ended as soon as it is started.
//
//     decrypt_bench.exe make <input> <container>
//         encrypts <input> into one gathered container (not timed)
//     decrypt_bench.exe run <container> <destination folder> [<last counter>]
//         one timed restoration; prints "fair=<s> work=<s> process=<s> lastfile=<s>"
//     decrypt_bench.exe memory <drive root holding out\mid.smk and out\huge.smk> <picture folder>
//         the program's peak working set while restoring each of them
//
// Time windows of a restoration, all on one clock:
//   fair     from the start of the process to the appearance of the result dialog,
//            less the time the program waits for its user (from the appearance of
//            the key dialog to the press of OK in the folder browser). Like 7-Zip's
//            time it holds the process start and the reading of the container's
//            header; the verdict is taken on this window.
//   work     from the press of OK in the folder browser to the result dialog only.
//   process  the whole process, the dialogs and the scripted typing included.
// Windows are found by polling every 50 ms, so each end of a window is late by up
// to that much.
#include <windows.h>
#include <psapi.h>

#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "bench_run.h"
#include "e2e_driver.h"

namespace {

using bench::Clock;
using bench::Required;
using bench::RunFigures;
using bench::SecondsBetween;

constexpr e2e::Milliseconds kRunLimit{30 * 60 * 1000};
constexpr wchar_t kKey[] = L"Kagi2026bench";
constexpr wchar_t kResultCaption[] = L"Vornakel 暗号復号 処理結果";
// Encryption-key dialog (template 130) and decryption-key dialog (template 131).
constexpr int kKeyEdit = 1000;
constexpr int kConfirmEdit = 1001;
constexpr int kGatherCheck = 1031;
constexpr int kDecryptKeyEdit = 1006;
constexpr int kResultText = 1007;

e2e::TargetProcess StartVornakel(const std::wstring& argument)
{
    return e2e::TargetProcess::Start(e2e::UnixToWinePath(DECRYPT_BENCH_VORNAKEL_EXE), {argument});
}

bool IsRestoreProgress(HWND window)
{
    return e2e::ClassNameOf(window) == e2e::kDialogClass && e2e::CaptionOf(window).rfind(L"復号処理中", 0) == 0;
}

// Closes the result dialog after checking that every file succeeded; the program must
// end with 0.
void CloseSucceededRun(e2e::TargetProcess& vornakel, HWND result)
{
    const std::wstring log = e2e::GetControlText(result, kResultText);
    if (log.find(L"Success >>> ") == std::wstring::npos || log.find(L"Error") != std::wstring::npos ||
        log.find(L"Skip") != std::wstring::npos)
        throw std::runtime_error("the run did not succeed:\n" + e2e::WideToUtf8(log));
    e2e::ClickButton(result, IDOK);
    const e2e::ExitOutcome outcome = vornakel.WaitForExit(kRunLimit);
    if (!outcome.exited || outcome.exitCode != 0) throw std::runtime_error("vornakel.exe did not end with 0");
}

int MakeContainer(const std::wstring& input, const std::wstring& container)
{
    e2e::TargetProcess vornakel = StartVornakel(input);
    HWND keyDialog = Required(e2e::WaitForDialog(vornakel, L"暗号キーの入力", kRunLimit), "key dialog", vornakel);
    e2e::TypeText(e2e::Control(keyDialog, kKeyEdit), kKey);
    e2e::TypeText(e2e::Control(keyDialog, kConfirmEdit), kKey);
    e2e::ClickToCheckState(e2e::Control(keyDialog, kGatherCheck), true);
    e2e::ClickButton(keyDialog, IDOK);
    e2e::SaveAs(Required(e2e::WaitForFileDialog(vornakel), "Save-As dialog", vornakel), container);
    CloseSucceededRun(vornakel, Required(e2e::WaitForDialog(vornakel, kResultCaption, kRunLimit), "result dialog",
                                         vornakel));
    return 0;
}

// One restoration of `container` below `destination`; a picture of the progress
// dialog is taken when `progressPicture` is given (not in timed runs).
RunFigures Restore(const std::wstring& container, const std::wstring& destination,
                   const std::wstring& progressPicture = {}, const std::wstring& lastCounter = {})
{
    const auto processStart = Clock::now();
    e2e::TargetProcess vornakel = StartVornakel(container);
    HWND keyDialog = Required(e2e::WaitForDialog(vornakel, L"復号キーの入力", kRunLimit), "key dialog", vornakel);
    const auto waitForUserStart = Clock::now();
    e2e::TypeText(e2e::Control(keyDialog, kDecryptKeyEdit), kKey);
    e2e::ClickButton(keyDialog, IDOK);
    HWND browser = Required(e2e::WaitForFolderBrowser(vornakel, kRunLimit), "folder browser", vornakel);
    e2e::ChooseFolder(vornakel, browser, destination);

    const auto workStart = Clock::now();
    if (!progressPicture.empty()) {
        HWND progress = e2e::WaitForTopLevelWindow(vornakel, IsRestoreProgress, kRunLimit);
        if (progress) e2e::SaveWindowPicture(progress, progressPicture);
    }
    double lastFileShown = -1;
    if (!lastCounter.empty()) {
        const auto showsLastCounter = [&](HWND window) {
            return IsRestoreProgress(window) && e2e::CaptionOf(window).find(lastCounter) != std::wstring::npos;
        };
        if (e2e::WaitForTopLevelWindow(vornakel, showsLastCounter, kRunLimit))
            lastFileShown = SecondsBetween(workStart, Clock::now());
    }
    HWND result = Required(e2e::WaitForDialog(vornakel, kResultCaption, kRunLimit), "result dialog", vornakel);
    const auto workEnd = Clock::now();

    RunFigures figures;
    figures.workSeconds = SecondsBetween(workStart, workEnd);
    figures.fairSeconds = SecondsBetween(processStart, waitForUserStart) + figures.workSeconds;
    figures.lastFileShownSeconds = lastFileShown;
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    if (GetProcessMemoryInfo(vornakel.Handle(), &counters, sizeof counters))
        figures.peakWorkingSet = counters.PeakWorkingSetSize;
    CloseSucceededRun(vornakel, result);
    figures.processSeconds = SecondsBetween(processStart, Clock::now());
    return figures;
}

// One timed run, printed for the script on one line.
int TimedRun(const std::wstring& container, const std::wstring& destination, const std::wstring& lastCounter)
{
    const RunFigures run = Restore(container, destination, {}, lastCounter);
    PrintRunLine(run);
    return 0;
}

int PeakWorkingSets(std::wstring root, const std::wstring& pictures)
{
    if (root.back() != L'\\') root += L'\\';
    CreateDirectoryW((root + L"out\\mem-mid").c_str(), nullptr);
    CreateDirectoryW((root + L"out\\mem-huge").c_str(), nullptr);
    const RunFigures mid = Restore(root + L"out\\mid.smk", root + L"out\\mem-mid");
    const RunFigures huge = Restore(root + L"out\\huge.smk", root + L"out\\mem-huge",
                                    pictures + L"\\decrypt_progress_1gib.png");
    PrintPeakWorkingSets("restoring ", "mid.bin", mid, "huge.bin", huge);
    return 0;
}

int Usage()
{
    std::fprintf(stderr, "usage: decrypt_bench.exe make <input> <container>\n"
                         "       decrypt_bench.exe run <container> <destination folder> [<last counter>]\n"
                         "       decrypt_bench.exe memory <drive root> <picture folder>\n");
    return 2;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 2) return Usage();
    const std::wstring mode = argv[1];
    try {
        if (mode == L"make" && argc == 4) return MakeContainer(argv[2], argv[3]);
        if (mode == L"run" && (argc == 4 || argc == 5)) return TimedRun(argv[2], argv[3], argc == 5 ? argv[4] : L"");
        if (mode == L"memory" && argc == 4) return PeakWorkingSets(argv[2], argv[3]);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "decrypt_bench: %s\n", failure.what());
        return 1;
    }
    return Usage();
}
