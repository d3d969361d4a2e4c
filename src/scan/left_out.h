// The paths a scan leaves out of the entry table, kept so the run can name each in
// its result log: nothing is dropped in silence.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace scan {

enum class LeftOutReason {
    PathTooLong,      // the path does not fit the table's 259 characters; a cut path would name another item
    LinkNotFollowed,  // a folder link (symbolic link or junction) is stored, what it leads to is not
    // A folder whose listing could not be started (access denied) or broke off (a
    // network share went away): it is stored, but what it holds is not, or only in part.
    FolderUnreadable,
};

struct LeftOutPath {
    std::wstring path;  // the whole path, never cut
    LeftOutReason reason;
    DWORD error = 0;  // FolderUnreadable: the system's error code
};

// The paths the last scan left out, in the order it met them.
const std::vector<LeftOutPath>& LeftOutPaths();

// Empties the list; the scan does so when it starts.
void ForgetLeftOutPaths();

// Adds one path to the list.
void NoteLeftOut(std::wstring path, LeftOutReason reason);

// Adds a folder whose listing failed with `error`, once: the scan lists every folder
// twice (for its files and for its subfolders), and the first failure names it.
void NoteUnreadableFolder(const std::wstring& folder, DWORD error);

// The beginnings of the lines that name left-out paths, each followed by the whole
// path: an encryption run's, and those of a run that only decrypts (nothing of such
// a path is encrypted or restored there). An unreadable folder gets an error line,
// as files of the inputs may be missing from the output: "Error：<system text of
// its error><folderUnreadable>---> <path>\r\n".
struct LeftOutTexts {
    const wchar_t* pathTooLong;
    const wchar_t* linkNotFollowed;
    const wchar_t* folderUnreadable;
};
inline constexpr LeftOutTexts kEncryptionLeftOutTexts{
    L"Warning：パスが長すぎるため暗号化の対象外としました。---> ",
    L"Warning：シンボリックリンクやジャンクションのフォルダ内は暗号化の対象ではありません。---> ",
    L"フォルダの内容を読み取れないため、暗号化されていないファイルがある可能性があります。"};
inline constexpr LeftOutTexts kDecryptionOnlyLeftOutTexts{
    L"Warning：パスが長すぎるため処理の対象外としました。---> ",
    L"Warning：シンボリックリンクやジャンクションのフォルダ内は処理の対象ではありません。---> ",
    L"フォルダの内容を読み取れないため、処理されていないファイルがある可能性があります。"};

// True when the last scan met a folder it could not read to the end.
bool AnyFolderUnreadable();

// Names in ResultLog what the run does not handle, so nobody takes its absence for a
// success: first every input path that is not there or cannot be read
// ("Warning：<system text> ---> <path>\r\n"), then every path of LeftOutPaths with
// the line of its reason from `texts`.
void LogLeftOutInputs(const LeftOutTexts& texts);

}  // namespace scan
