// Restores gathered containers with the real vornakel.exe, driven through its
// decryption-key dialog and folder browser. bench/decrypt_bench/decrypt_bench.sh makes
// the containers with the program's own encryption ("make"), then starts one timed
// restoration per run, alternating with 7-Zip extracting the same files, and takes the
// medians; 7-Zip is timed by the script, because Wine hands back a Unix program as
// ended as soon as it is started.
//
//     decrypt_bench.exe make <input> <container>
//         encrypts <input> into one gathered container (not timed), sealed when it is
//         named *.smkx
//     decrypt_bench.exe run <container> <destination folder> [<last counter>]
//         one timed restoration; prints "fair=<s> work=<s> process=<s> lastfile=<s>"
//     decrypt_bench.exe memory <drive root holding out\mid.smk and out\huge.smk> <picture folder>
//         the program's peak working set while restoring each of them
//
// Time windows of a restoration, all on one clock:
//   fair     from the start of the process to the appearance of the result dialog,
//            less the time each dialog waits for input (from the appearance of the
//            key dialog to the press of its OK, and from the appearance of the folder
//            browser to the press of its OK). Like 7-Zip's time it holds the process
//            start and the reading of the container's header, and it keeps the
//            program's own work between the dialogs (the key check, building the
//            folder browser); the verdict is taken on this window.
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

using namespace bench;

// Decryption-key dialog (template 131).
constexpr int kDecryptKeyEdit = 1006;

e2e::TargetProcess StartVornakel(const std::wstring& argument)
{
    return e2e::TargetProcess::Start(e2e::UnixToWinePath(DECRYPT_BENCH_VORNAKEL_EXE), {argument});
}

bool IsRestoreProgress(HWND window)
{
    return e2e::ClassNameOf(window) == e2e::kDialogClass && e2e::CaptionOf(window).rfind(L"復号処理中", 0) == 0;
}

int MakeContainer(const std::wstring& input, const std::wstring& container)
{
    e2e::TargetProcess vornakel = StartVornakel(input);
    HWND keyDialog = Required(e2e::WaitForDialog(vornakel, L"暗号キーの入力", kRunLimit), "key dialog", vornakel);
    InputWaits untimed;
    e2e::SaveAs(EnterGatheredKey(vornakel, keyDialog, untimed, NamesSealedContainer(container)), container);
    CloseSucceededRun(vornakel,
                      Required(e2e::WaitForDialog(vornakel, kResultCaption, kRunLimit), "result dialog", vornakel));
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
    InputWaits waits;
    waits.DialogShown();
    e2e::TypeText(e2e::Control(keyDialog, kDecryptKeyEdit), kKey);
    waits.Answered();
    e2e::ClickButton(keyDialog, IDOK);
    HWND browser = Required(e2e::WaitForFolderBrowser(vornakel, kRunLimit), "folder browser", vornakel);
    waits.DialogShown();
    e2e::SelectFolder(vornakel, browser, destination);
    waits.Answered();
    e2e::ClickButton(browser, IDOK);
    const RunFigures figures =
        FinishTimedRun(vornakel, IsRestoreProgress, processStart, waits, progressPicture, lastCounter);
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
    const RunFigures huge =
        Restore(root + L"out\\huge.smk", root + L"out\\mem-huge", pictures + L"\\decrypt_progress_1gib.png");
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
