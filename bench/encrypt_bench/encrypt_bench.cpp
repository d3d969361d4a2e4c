// Encrypts prepared inputs into gathered containers with the real vornakel.exe, driven
// through its key dialog and Save-As dialog. bench/encrypt_bench/encrypt_bench.sh
// starts it once per timed run, alternating with 7-Zip on the same files, and takes
// the medians; 7-Zip is timed by the script, because Wine hands back a Unix program
// as ended as soon as it is started.
//
//     encrypt_bench.exe run <input> <container> [<last counter>]
//         one timed run; prints one line "fair=<s> work=<s> process=<s> lastfile=<s>";
//         a container named *.smkx is made in the sealed format (the key dialog's box)
//     encrypt_bench.exe memory <drive root holding in\ and out\> <picture folder>
//         the program's peak working set for in\mid.bin and in\huge.bin
//
// Time windows of a run, all on one clock:
//   fair     from the start of the process to the appearance of the result dialog,
//            less the time each dialog waits for input (from the appearance of the
//            key dialog to the press of OK, and from the appearance of the Save-As
//            dialog to the press of Save). Like 7-Zip's time it holds the process
//            start and the scan of the inputs, and it keeps the program's own work
//            between the dialogs (the key check, building the Save-As dialog); the
//            verdict is taken on this window.
//   work     from the press of Save to the appearance of the result dialog only.
//   process  the whole process, the dialogs and the scripted typing included.
// Windows are found by polling every 50 ms, so each end of a window is late by up
// to that much.
#include <windows.h>
#include <psapi.h>

#include <chrono>
#include <cstdio>
#include <cwchar>
#include <stdexcept>
#include <string>

#include "bench_run.h"
#include "e2e_driver.h"

namespace {

using namespace bench;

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
    InputWaits waits;
    waits.DialogShown();
    HWND saveAs = EnterGatheredKey(vornakel, keyDialog, waits, NamesSealedContainer(container));
    e2e::SetFileDialogName(saveAs, container);
    waits.Answered();
    e2e::ClickButton(saveAs, IDOK);
    const RunFigures figures =
        FinishTimedRun(vornakel, IsProgressDialog, processStart, waits, progressPicture, lastCounter);
    DeleteFileW(container.c_str());
    return figures;
}

// One timed run, printed for the script on one line.
int TimedRun(const std::wstring& input, const std::wstring& container, const std::wstring& lastCounter)
{
    const RunFigures run = RunGathered(input, container, {}, lastCounter);
    PrintRunLine(run);
    return 0;
}

int PeakWorkingSets(std::wstring root, const std::wstring& pictures)
{
    if (root.back() != L'\\') root += L'\\';
    const RunFigures mid = RunGathered(root + L"in\\mid.bin", root + L"out\\mid.smk");
    const RunFigures huge =
        RunGathered(root + L"in\\huge.bin", root + L"out\\huge.smk", pictures + L"\\encrypt_progress_1gib.png");
    PrintPeakWorkingSets("", "in\\mid.bin", mid, "in\\huge.bin", huge);
    return 0;
}

int Usage()
{
    std::fprintf(stderr, "usage: encrypt_bench.exe run <input> <container> [<last counter>]\n"
                         "       encrypt_bench.exe memory <drive root> <picture folder>\n");
    return 2;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 2) return Usage();
    const std::wstring mode = argv[1];
    try {
        if (mode == L"run" && (argc == 4 || argc == 5)) return TimedRun(argv[2], argv[3], argc == 5 ? argv[4] : L"");
        if (mode == L"memory" && argc == 4) return PeakWorkingSets(argv[2], argv[3]);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "encrypt_bench: %s\n", failure.what());
        return 1;
    }
    return Usage();
}
