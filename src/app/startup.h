// The steps of start-up that prepare JobState, in the order the application runs
// them. A step that stops the program shows its message and ends the process; in a
// test, where ending the process is replaced (platform_seams.h), it returns false
// instead.
#pragma once

#include <windows.h>

#include "state/limits.h"

class CMultiFileCommandLineInfo;

namespace app {

inline constexpr wchar_t kProductName[] = L"Vornakel";
inline constexpr wchar_t kProgramTitle[] = L"Vornakel 暗号復号";
inline constexpr wchar_t kReadmeFileName[] = L"Vornakel暗号復号について.txt";
inline constexpr wchar_t kMemoryFailureMessage[] = L"メモリの割り当てに失敗しました。\nプログラムを停止します。";
inline constexpr wchar_t kOldSystemMessage[] = L"動作環境を確認してください。\n\nプログラムを停止します。";
// The welcome dialog's note line, and the message before a run given files, when the
// program runs from a place it does not register (os/program_place.h).
inline constexpr wchar_t kCopyToOwnFolderLine[] = L"　2.本プログラムは専用のフォルダにコピーしてからお使いください。";
inline constexpr wchar_t kCopyToOwnFolderMessage[] = L"関連付けと「送る」を登録するには、本プログラムをローカルディスク"
                                                     L"上の専用のフォルダにコピーしてから起動してください。";

// JobState with its WorkBuffer and lists; on failure the memory message and the end.
bool CreateJobState();

// The command-line paths become InputPaths, each in full form (a path relative to
// the current folder is completed), when the parsed shell command is "open";
// any switch that changed the shell command leaves InputPaths empty. Then the record
// is turned into a plain new-document request, so that the framework opens no file.
void TakeInputPaths(CMultiFileCommandLineInfo& info);

// Fills OsVersion; below major version 5: frees JobState, shows the refusal and ends.
bool CheckOsVersion();

// ModulePath, TempFolder, TitleText, ReadmePath, HeaderKey and CaptionText.
void FillPathsAndTexts();

// The temporary folder as stored in TempFolder: `reported` in its long form (when
// the folder exists and the long form fits), without one trailing backslash.
void MakeTempFolder(const wchar_t* reported, wchar_t (&folder)[kPathCapacity]);

// ReadmePath for the program file `modulePath`: its drive and folder and the read-me
// name. Empty when that does not fit into 259 characters: a shortened name would
// name a different file.
void MakeReadmePath(const wchar_t* modulePath, wchar_t (&readmePath)[kPathCapacity]);

// True when the program file (ModulePath) lies in a lasting place, from which the
// file type, the Send To entry and the desktop shortcut may point at it; false in the
// temporary folder or on a removable, optical or network drive.
bool RegistersFromHere();

}  // namespace app
