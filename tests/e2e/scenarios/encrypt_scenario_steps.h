// Shared steps of the encryption scenarios: a source tree with the awkward cases, the
// state of a file before and after a run, the key dialog, and the result dialog.
#pragma once

#include "container_reader.h"
#include "vornakel_scenario.h"

#include <windows.h>

#include <string>
#include <vector>

namespace e2e::scenario {

using test_support::DecodeBase64;
using test_support::HeaderKeyInEffect;
using test_support::StoredContainer;
using test_support::StoredEntry;

inline constexpr wchar_t kKeyDialogCaption[] = L"暗号キーの入力";
inline constexpr char kCancelLine[] = "ユーザーの操作により暗号処理を中止しました。";
inline constexpr char kScenarioKey[] = "Kagi2026abc";

// One source file of the tree, relative to the folder sent to the program.
struct SourceFile {
    std::wstring relative;
    std::string bytes;
};

// What a run must not change in a file, and what a container must have stored of it.
struct FileState {
    std::string bytes;
    DWORD attributes = INVALID_FILE_ATTRIBUTES;
    FILETIME creation{};
    FILETIME access{};
    FILETIME write{};
};

// The tree below `folder` (created here): Japanese names, a Hangul name that code page
// 932 cannot hold, an empty file, files of exactly one chunk and one byte more, a
// read-only hidden file and an empty folder. Every file gets its own write time in the
// past, so stored times are told apart from the time of the run.
std::vector<SourceFile> MakeSourceTree(const std::wstring& folder);
// The folders of that tree below `folder`, the sent folder itself first.
std::vector<std::wstring> SourceTreeFolders();

// Big enough that a press of Cancel lands while the file is being written: hundreds
// of chunks, each flushed to the disk.
inline constexpr size_t kLongFileBytes = 160u * 1024u * 1024u;
// Bytes that differ from chunk to chunk, made quickly.
std::string BigContent(size_t length);

FileState ReadFileState(const std::wstring& path);
// Attributes and times of a file or folder, without its content.
FileState ReadTimesAndAttributes(const std::wstring& path);
int64_t UnixSeconds(const FILETIME& time);
void ExpectSameFileState(const FileState& before, const FileState& after, const std::wstring& path);

// Waits for the key dialog, types the key into both edits, sets the gather box and
// presses OK; the dialog must close.
void EnterKey(const TargetProcess& vornakel, const std::string& key, bool gatherIntoOne,
              const std::wstring& pictureName = {});

// Chooses `folder` in the folder browser of either job after checking what it shows
// a person: the button that makes a new folder, and the selected folder's path on
// the line below the instruction (the browser has no status line). Takes a picture
// of the browser when `pictureName` is given.
void ChooseFolderAsShown(const TargetProcess& vornakel, HWND browser, const std::wstring& folder,
                         const std::wstring& pictureName = {});

// Waits for the result dialog and returns it (null when the program ended without it).
HWND WaitForResultDialog(const TargetProcess& vornakel);
std::string ResultText(HWND resultDialog);
std::vector<std::string> SplitLines(const std::string& text);
// Presses OK in the result dialog; the run must end with exit code 0.
void CloseResultAndExpectExit(TargetProcess& vornakel, HWND resultDialog);

// The stored entry of a file compared with the source as it was before the run:
// restored bytes, size, write and creation time, access time, attributes.
void ExpectEntryMatchesSource(const StoredEntry& entry, const FileState& source, const std::wstring& sourcePath);

// Every file and folder below `folder` (folders end with a backslash), sorted.
std::vector<std::wstring> NamesBelow(const std::wstring& folder, const std::wstring& relative = L"");

StoredContainer ReadContainerFile(const std::wstring& path, const std::string& key = kScenarioKey);

}  // namespace e2e::scenario
