// The paths a scan leaves out of the entry table, kept so the run can name each in
// its result log: nothing is dropped in silence.
#pragma once

#include <string>
#include <vector>

namespace scan {

enum class LeftOutReason {
    PathTooLong,      // the path does not fit the table's 259 characters; a cut path would name another item
    LinkNotFollowed,  // a folder link (symbolic link or junction) is stored, what it leads to is not
};

struct LeftOutPath {
    std::wstring path;  // the whole path, never cut
    LeftOutReason reason;
};

// The paths the last scan left out, in the order it met them.
const std::vector<LeftOutPath>& LeftOutPaths();

// Empties the list; the scan does so when it starts.
void ForgetLeftOutPaths();

// Adds one path to the list.
void NoteLeftOut(std::wstring path, LeftOutReason reason);

// The beginnings of the lines that name left-out paths, each followed by the whole
// path: an encryption run's, and those of a run that only decrypts (nothing of such
// a path is encrypted or restored there).
struct LeftOutTexts {
    const wchar_t* pathTooLong;
    const wchar_t* linkNotFollowed;
};
inline constexpr LeftOutTexts kEncryptionLeftOutTexts{
    L"Warning：パスが長すぎるため暗号化の対象外としました。---> ",
    L"Warning：リンクのフォルダ内は暗号化の対象ではありません。---> "};
inline constexpr LeftOutTexts kDecryptionOnlyLeftOutTexts{
    L"Warning：パスが長すぎるため処理の対象外としました。---> ",
    L"Warning：リンクのフォルダ内は処理の対象ではありません。---> "};

// Names in ResultLog what the run does not handle, so nobody takes its absence for a
// success: first every input path that is not there or cannot be read
// ("Warning：<system text> ---> <path>\r\n"), then every path of LeftOutPaths with
// the line of its reason from `texts`.
void LogLeftOutInputs(const LeftOutTexts& texts);

}  // namespace scan
