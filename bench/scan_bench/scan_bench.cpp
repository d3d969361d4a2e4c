// Scans a tree of 100,000 files in 1,000 folders with ScanInputs, and lists the same
// tree with "cmd /c dir /s /b" in the same Wine run. Both sides write their listing the
// same way, into a new file of the temporary folder one line per entry, inside their
// time: cmd.exe redirected into that file, the scan writing its entry table's paths
// line by line after ScanInputs. ScanInputs runs inside this process, while the
// peer's time holds the start of cmd.exe under Wine: that start is measured in every
// round with "cmd /c exit" and subtracted. Each round runs the three measurements,
// the scan and the listing taking turns in going first, over an even number of
// rounds so each goes first equally often; the report gives the medians of the
// per-round differences and ratios. The tree is made once, at the folder given as the
// first argument.
//
//     scan_bench.exe <folder for the tree> [<subfolders per top folder> <files per folder>]
//
// The smaller shape (for instance 4 and 10) only shows that the benchmark works; a
// tree of another shape needs a folder of its own.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "state/job_state.h"
#include "app/startup.h"
#include "app/vornakel_view.h"
#include "state/input_entry.h"
#include "dialogs/search_dlg.h"
#include "framework/string_array.h"
#include "resources/resource_ids.h"

namespace {

constexpr int kTopFolders = 10;
constexpr int kRounds = 4;

// The tree: kTopFolders folders, each with its subfolders, every folder holding the
// same number of files. The default is 10 + 10 × 99 = 1,000 folders and 100,000 files.
struct TreeShape {
    int subfoldersEach = 99;
    int filesPerFolder = 100;

    int Folders() const { return kTopFolders * (1 + subfoldersEach); }
    int Files() const { return Folders() * filesPerFolder; }
};

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

bool WriteSmallFile(const std::wstring& path, int serial)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    char content[64];
    const int length = std::snprintf(content, sizeof content, "file %d of the scan benchmark\r\n", serial);
    DWORD written = 0;
    const bool ok = WriteFile(file, content, static_cast<DWORD>(length), &written, nullptr) != FALSE;
    CloseHandle(file);
    return ok;
}

bool FillFolder(const std::wstring& folder, int files, int& serial)
{
    if (!CreateDirectoryW(folder.c_str(), nullptr)) return false;
    for (int index = 0; index < files; ++index, ++serial) {
        if (!WriteSmallFile(folder + L"\\file" + std::to_wstring(serial) + L".txt", serial)) return false;
    }
    return true;
}

bool MakeTree(const std::wstring& tree, const TreeShape& shape)
{
    int serial = 0;
    if (!CreateDirectoryW(tree.c_str(), nullptr)) return false;
    for (int top = 0; top < kTopFolders; ++top) {
        const std::wstring topFolder = tree + L"\\group" + std::to_wstring(top);
        if (!FillFolder(topFolder, shape.filesPerFolder, serial)) return false;
        for (int sub = 0; sub < shape.subfoldersEach; ++sub) {
            if (!FillFolder(topFolder + L"\\folder" + std::to_wstring(sub), shape.filesPerFolder, serial)) return false;
        }
    }
    return true;
}

// The tree is complete once it carries its marker; a tree without one (an
// interrupted earlier run) is refused rather than guessed at.
bool EnsureTree(const std::wstring& tree, const TreeShape& shape)
{
    const std::wstring marker = tree + L".complete";
    if (GetFileAttributesW(marker.c_str()) != INVALID_FILE_ATTRIBUTES) return true;
    if (GetFileAttributesW(tree.c_str()) != INVALID_FILE_ATTRIBUTES) {
        std::fprintf(stderr, "an incomplete tree is in the way; remove it: %ls\n", tree.c_str());
        return false;
    }
    std::printf("making the tree of %d files in %d folders (once) ...\n", shape.Files(), shape.Folders());
    const Clock::time_point start = Clock::now();
    if (!MakeTree(tree, shape)) {
        std::fprintf(stderr, "cannot make the tree (error %lu)\n", GetLastError());
        return false;
    }
    CloseHandle(CreateFileW(marker.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
    std::printf("  made in %.1f s\n", SecondsSince(start));
    return true;
}

struct ScanRun {
    double seconds = 0;
    int result = 0;
    int files = 0;
    int folders = 0;
    long lines = 0;
};

// A new, empty file in the temporary folder for a listing; empty when none can be made.
std::wstring NewListFile(const wchar_t* prefix)
{
    wchar_t tempFolder[MAX_PATH];
    wchar_t listFile[MAX_PATH];
    if (GetTempPathW(MAX_PATH, tempFolder) == 0 || GetTempFileNameW(tempFolder, prefix, 0, listFile) == 0) return {};
    return listFile;
}

// Writes the paths of the scan's entries below the scanned folder, one line each and
// one write per line, as cmd.exe writes its redirected listing; the scanned folder's
// own entry is left out, as dir leaves it out.
bool WriteListing(const std::wstring& listFile, const std::wstring& tree)
{
    HANDLE file =
        CreateFileW(listFile.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const int entries = theJobState->FileCount + theJobState->FolderCount;
    bool ok = true;
    std::string line;
    for (int index = 0; index < entries && ok; ++index) {
        const state::InputEntry& entry = theJobState->EntryTable[index];
        if (tree == entry.PathW) continue;
        line.assign(entry.PathA);
        line += "\r\n";
        DWORD written = 0;
        ok = WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr) != FALSE;
    }
    CloseHandle(file);
    return ok;
}

long CountLines(const std::wstring& path);

// ScanInputs over the tree and the writing of its listing, timed together; the lines
// are counted afterwards, outside the time, as the listing's are.
ScanRun TimeScan(const std::wstring& tree)
{
    ScanRun run;
    const std::wstring listFile = NewListFile(L"scn");
    if (listFile.empty() || !state::AllocateJobState()) return run;
    app::FillPathsAndTexts();
    theJobState->InputPaths->Append(tree);
    {
        CVornakelView view;
        const Clock::time_point start = Clock::now();
        run.result = view.ScanInputs();
        const bool listed = run.result == 0 && WriteListing(listFile, tree);
        run.seconds = SecondsSince(start);
        if (!listed) run.result = run.result != 0 ? run.result : -1;
    }
    run.files = theJobState->FileCount;
    run.folders = theJobState->FolderCount;
    if (theJobState->EntryTable != nullptr) GlobalFree(theJobState->EntryTable);
    state::FreeJobState();
    run.lines = CountLines(listFile);
    DeleteFileW(listFile.c_str());
    return run;
}

struct DirRun {
    double seconds = 0;
    long lines = 0;
};

long CountLines(const std::wstring& path)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return -1;
    long lines = 0;
    std::vector<char> chunk(1 << 16);
    DWORD got = 0;
    while (ReadFile(file, chunk.data(), static_cast<DWORD>(chunk.size()), &got, nullptr) && got > 0) {
        lines += std::count(chunk.begin(), chunk.begin() + got, '\n');
    }
    CloseHandle(file);
    return lines;
}

// Seconds of one cmd.exe run of `commandLine`, from its start to its end; -1 when it
// could not be started.
double TimeCommand(std::wstring commandLine)
{
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    const Clock::time_point start = Clock::now();
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return -1;
    WaitForSingleObject(process.hProcess, INFINITE);
    const double seconds = SecondsSince(start);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    return seconds;
}

// "cmd /c dir /s /b" writing its list into a file, as fast as it can write it (a
// pipe read by this program would slow it down several times under Wine). The
// lines are counted afterwards, outside the time, to prove it listed the whole tree.
DirRun TimeDir(const std::wstring& tree)
{
    DirRun run;
    const std::wstring listFile = NewListFile(L"dir");
    if (listFile.empty()) return run;
    run.seconds = TimeCommand(L"cmd.exe /c dir /s /b \"" + tree + L"\" > \"" + listFile + L"\"");
    if (run.seconds >= 0) run.lines = CountLines(listFile);
    DeleteFileW(listFile.c_str());
    return run;
}

// What starting and ending cmd.exe alone costs under Wine: "cmd /c exit", started
// the same way as the listing.
double TimeCmdStart()
{
    return TimeCommand(L"cmd.exe /c exit");
}

// What the searching dialog alone costs: shown, painted and destroyed, as the scan
// does it, with no scanning in between.
double TimeSearchingDialogAlone()
{
    const Clock::time_point start = Clock::now();
    {
        CSearchDlg searching;
        if (searching.Create(IDD_SEARCH, nullptr)) {
            searching.ShowWindow(SW_SHOWNORMAL);
            searching.UpdateWindow();
        }
    }
    return SecondsSince(start);
}

// The middle value; the mean of the two middle ones for an even count.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

struct Round {
    ScanRun scan;
    DirRun dir;
    double cmdStart = 0;
};

// One round: the start of cmd.exe, then the scan and the listing, the scan first in
// odd rounds and the listing first in even ones.
Round RunRound(int round, const std::wstring& tree)
{
    Round measured;
    measured.cmdStart = TimeCmdStart();
    if (round % 2 == 1) {
        measured.scan = TimeScan(tree);
        measured.dir = TimeDir(tree);
    } else {
        measured.dir = TimeDir(tree);
        measured.scan = TimeScan(tree);
    }
    return measured;
}

bool ParseShape(int argc, wchar_t** argv, TreeShape& shape)
{
    if (argc == 2) return true;
    if (argc != 4) return false;
    shape.subfoldersEach = std::wcstol(argv[2], nullptr, 10);
    shape.filesPerFolder = std::wcstol(argv[3], nullptr, 10);
    return shape.subfoldersEach >= 0 && shape.filesPerFolder > 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    TreeShape shape;
    if (argc < 2 || !ParseShape(argc, argv, shape)) {
        std::fprintf(stderr,
                     "usage: scan_bench.exe <folder for the tree> [<subfolders per top folder> <files per folder>]\n");
        return 2;
    }
    wchar_t full[MAX_PATH];
    if (GetFullPathNameW(argv[1], MAX_PATH, full, nullptr) == 0) return 2;
    const std::wstring tree = full;
    if (!EnsureTree(tree, shape)) return 1;

    std::vector<double> scanTimes;
    std::vector<double> dirTimes;
    std::vector<double> startTimes;
    std::vector<double> differences;      // scan less the listing alone, per round
    std::vector<double> ratios;           // scan over the listing alone, per round
    std::vector<double> ratiosWithStart;  // scan over dir with its start, per round
    for (int round = 1; round <= kRounds; ++round) {
        const Round measured = RunRound(round, tree);
        const ScanRun& scan = measured.scan;
        const DirRun& dir = measured.dir;
        const double listing = dir.seconds - measured.cmdStart;
        std::printf("round %d (%s first): ScanInputs and its listing %.2f s (result %d, %d files, %d folders, "
                    "%ld lines) | dir /s /b %.2f s (%ld lines) | cmd /c exit %.2f s | difference to the listing "
                    "alone %+.2f s\n",
                    round, round % 2 == 1 ? "scan" : "dir", scan.seconds, scan.result, scan.files, scan.folders,
                    scan.lines, dir.seconds, dir.lines, measured.cmdStart, scan.seconds - listing);
        const long expectedLines = shape.Files() + shape.Folders();
        if (scan.result != 0 || scan.files != shape.Files() || scan.folders != shape.Folders() + 1 ||
            scan.lines != expectedLines || dir.lines != expectedLines || measured.cmdStart < 0) {
            std::fprintf(stderr, "a run did not see or list the whole tree, or cmd.exe did not start\n");
            return 1;
        }
        scanTimes.push_back(scan.seconds);
        dirTimes.push_back(dir.seconds);
        startTimes.push_back(measured.cmdStart);
        differences.push_back(scan.seconds - listing);
        if (listing > 0) ratios.push_back(scan.seconds / listing);
        ratiosWithStart.push_back(scan.seconds / dir.seconds);
    }
    std::printf("scan of %d files in %d folders, both sides writing their listing to a file, %d rounds:\n",
                shape.Files(), shape.Folders(), kRounds);
    std::printf("  ScanInputs and its listing (in this process)  median %.2f s\n", Median(scanTimes));
    std::printf("  cmd /c dir /s /b                              median %.2f s\n", Median(dirTimes));
    std::printf("  cmd /c exit (start of cmd.exe)                median %.2f s\n", Median(startTimes));
    std::printf("  scan less the listing alone, per round        median %+.2f s\n", Median(differences));
    if (ratios.size() == differences.size()) {
        const double ratio = Median(ratios);
        std::printf("  scan over the listing alone, per round        median %.2f (goal: at most 2) %s\n", ratio,
                    ratio <= 2 ? "met" : "MISSED");
    } else {
        std::printf("  scan over the listing alone                   n/a (a listing took no longer than the start "
                    "of cmd)\n");
    }
    std::printf("  scan over dir with its start, per round       median %.2f (favours the scan, shown for reference)\n",
                Median(ratiosWithStart));
    std::printf("  of the scan, the searching dialog alone (show, paint, destroy): %.2f s\n",
                TimeSearchingDialogAlone());
    return 0;
}
