// Encrypts prepared inputs into gathered containers with the real vornakel.exe, driven
// through its key dialog and Save-As dialog, and prints the times next to 7-Zip's
// times for the same files (measured by scripts/bench.sh just before, on the same
// tmpfs folder), with their ratios; then the program's peak working set for a 64 MiB
// and a 1 GiB file.
//
//     encrypt_bench.exe <drive root holding in\ and out\> <7z seconds 512 MiB>
//                       <7z seconds 10,000 files> <picture folder>
//
// The time of a run is taken from the press of Save in the Save-As dialog to the
// appearance of the result dialog: the scan, key entry and dialogs are outside it, as
// 7-Zip has none of them. The whole process time is printed beside it.
#include <windows.h>
#include <psapi.h>

#include <chrono>
#include <cstdio>
#include <cwchar>
#include <stdexcept>
#include <string>

#include "e2e_driver.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr e2e::Milliseconds kRunLimit{30 * 60 * 1000};
constexpr wchar_t kKey[] = L"Kagi2026bench";
constexpr int kKeyEdit = 1000;
constexpr int kConfirmEdit = 1001;
constexpr int kGatherCheck = 1031;
constexpr int kResultText = 1007;

struct RunFigures {
    double workSeconds = 0;
    double lastFileShownSeconds = -1;   // from the Save press to the last file's counter
    double processSeconds = 0;
    SIZE_T peakWorkingSet = 0;
};

double SecondsBetween(Clock::time_point start, Clock::time_point end)
{
    return std::chrono::duration<double>(end - start).count();
}

HWND Required(HWND window, const char* what, const e2e::TargetProcess& process)
{
    if (window) return window;
    throw std::runtime_error(std::string("no ") + what + "; windows:\n" +
                             e2e::WideToUtf8(e2e::DescribeWindows(process.Id())));
}

bool IsProgressDialog(HWND window)
{
    return e2e::ClassNameOf(window) == e2e::kDialogClass && e2e::CaptionOf(window).rfind(L"暗号処理中", 0) == 0;
}

// One gathered run of `input` into `container`; a picture of the progress dialog is
// taken when `progressPicture` is given (not in timed runs).
RunFigures RunGathered(const std::wstring& input, const std::wstring& container,
                       const std::wstring& progressPicture = {}, const std::wstring& lastCounter = {})
{
    const auto processStart = Clock::now();
    e2e::TargetProcess vornakel = e2e::TargetProcess::Start(e2e::UnixToWinePath(ENCRYPT_BENCH_VORNAKEL_EXE), {input});
    HWND keyDialog = Required(e2e::WaitForDialog(vornakel, L"暗号キーの入力", kRunLimit), "key dialog", vornakel);
    e2e::TypeText(e2e::Control(keyDialog, kKeyEdit), kKey);
    e2e::TypeText(e2e::Control(keyDialog, kConfirmEdit), kKey);
    e2e::ClickToCheckState(e2e::Control(keyDialog, kGatherCheck), true);
    e2e::ClickButton(keyDialog, IDOK);
    HWND saveAs = Required(e2e::WaitForFileDialog(vornakel), "Save-As dialog", vornakel);

    const auto workStart = Clock::now();
    e2e::SaveAs(saveAs, container);
    if (!progressPicture.empty()) {
        HWND progress = e2e::WaitForTopLevelWindow(vornakel, IsProgressDialog, kRunLimit);
        if (progress) e2e::SaveWindowPicture(progress, progressPicture);
    }
    double lastFileShown = -1;
    if (!lastCounter.empty()) {
        const auto showsLastCounter = [&](HWND window) {
            return IsProgressDialog(window) && e2e::CaptionOf(window).find(lastCounter) != std::wstring::npos;
        };
        if (e2e::WaitForTopLevelWindow(vornakel, showsLastCounter, kRunLimit))
            lastFileShown = SecondsBetween(workStart, Clock::now());
    }
    HWND result = Required(e2e::WaitForDialog(vornakel, L"Vornakel 暗号復号 処理結果", kRunLimit), "result dialog",
                           vornakel);
    const auto workEnd = Clock::now();

    RunFigures figures;
    figures.workSeconds = SecondsBetween(workStart, workEnd);
    figures.lastFileShownSeconds = lastFileShown;
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    if (GetProcessMemoryInfo(vornakel.Handle(), &counters, sizeof counters))
        figures.peakWorkingSet = counters.PeakWorkingSetSize;
    const std::wstring log = e2e::GetControlText(result, kResultText);
    if (log.find(L"Success >>> ") == std::wstring::npos || log.find(L"Error") != std::wstring::npos)
        throw std::runtime_error("the run did not succeed:\n" + e2e::WideToUtf8(log));
    e2e::ClickButton(result, IDOK);
    const e2e::ExitOutcome outcome = vornakel.WaitForExit(kRunLimit);
    if (!outcome.exited || outcome.exitCode != 0) throw std::runtime_error("vornakel.exe did not end with 0");
    figures.processSeconds = SecondsBetween(processStart, Clock::now());
    DeleteFileW(container.c_str());
    return figures;
}

void PrintComparison(const char* label, const RunFigures& vornakel, double sevenZipSeconds, double goal)
{
    const double ratio = vornakel.workSeconds / sevenZipSeconds;
    std::printf("%-26s vornakel %8.2f s (whole process %8.2f s)   7z -mx0 -p %8.2f s   ratio %5.2fx  goal <= %.1fx  %s\n",
                label, vornakel.workSeconds, vornakel.processSeconds, sevenZipSeconds, ratio, goal,
                ratio <= goal ? "met" : "MISSED");
}

double MiB(SIZE_T bytes)
{
    return static_cast<double>(bytes) / (1024.0 * 1024.0);
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: encrypt_bench.exe <drive root> <7z seconds 512 MiB> <7z seconds small files> "
                             "<picture folder>\n");
        return 2;
    }
    std::wstring root = argv[1];
    if (root.back() != L'\\') root += L'\\';
    const double sevenZipBig = std::wcstod(argv[2], nullptr);
    const double sevenZipSmall = std::wcstod(argv[3], nullptr);
    const std::wstring pictures = argv[4];
    try {
        const RunFigures big = RunGathered(root + L"in\\big.bin", root + L"out\\big.smk");
        const RunFigures small =
            RunGathered(root + L"in\\small", root + L"out\\small.smk", {}, L"[ 10000 / 10000 ]");
        std::printf("Encryption into one gathered container, tmpfs, times of one run each:\n");
        PrintComparison("one file of 512 MiB", big, sevenZipBig, 1.0);
        PrintComparison("10,000 files of 4 KiB", small, sevenZipSmall, 2.0);
        if (small.lastFileShownSeconds >= 0)
            std::printf("  of which up to the last file's counter %.2f s; its writing, the folder entries and the "
                        "result dialog of 10,000 lines %.2f s\n",
                        small.lastFileShownSeconds, small.workSeconds - small.lastFileShownSeconds);

        const RunFigures mid = RunGathered(root + L"in\\mid.bin", root + L"out\\mid.smk");
        const RunFigures huge = RunGathered(root + L"in\\huge.bin", root + L"out\\huge.smk",
                                            pictures + L"\\encrypt_progress_1gib.png");
        std::printf("Peak working set of vornakel.exe (GetProcessMemoryInfo while the result dialog is open):\n");
        std::printf("  64 MiB file: %8.1f MiB    1 GiB file: %8.1f MiB    difference %+.1f MiB\n",
                    MiB(mid.peakWorkingSet), MiB(huge.peakWorkingSet),
                    MiB(huge.peakWorkingSet) - MiB(mid.peakWorkingSet));
        std::printf("  (512 MiB file: %.1f MiB, 10,000 small files: %.1f MiB)\n", MiB(big.peakWorkingSet),
                    MiB(small.peakWorkingSet));
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "encrypt_bench: %s\n", failure.what());
        return 1;
    }
    return 0;
}
