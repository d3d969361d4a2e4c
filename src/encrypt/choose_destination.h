// The destination of an encryption run: the gathered container's path from the
// Save-As dialog, or the folder that receives the single-file containers from the
// folder browser; then the run's opening lines and the write probe of the
// destination folder. A failed probe offers to choose again.
#pragma once

#include <windows.h>

#include <shlobj.h>

#include <optional>

#include "os/file_services.h"

namespace encrypt {

inline constexpr wchar_t kSaveAsTitle[] = L"名前を付けて保存";
inline constexpr wchar_t kSaveAsFilter[] = L"暗号ﾌｧｲﾙ(*.smk)\0*.smk\0";
inline constexpr wchar_t kSealedSaveAsFilter[] = L"暗号ﾌｧｲﾙ(*.smkx)\0*.smkx\0";
inline constexpr wchar_t kBrowseTitle[] = L"暗号化ファイルを保存するフォルダを指定してください。";
// File-system folders only, an edit box, and the new style with its new-folder
// button; the selected path is shown below the instruction (dialogs/folder_browse.h).
inline constexpr UINT kBrowseFlags = BIF_RETURNONLYFSDIRS | BIF_EDITBOX | BIF_NEWDIALOGSTYLE;
inline constexpr wchar_t kSourceAsContainerText[] =
    L"暗号化するファイルそのものを保存先にすることは出来ません。\n別な名前を指定してください。";

enum class Destination { Chosen, Cancelled };

// Reads GatherIntoOne, GatherName, FileCount and the entry table; writes GatherPath
// and DestFolder and appends the opening lines to ResultLog. Chosen: the
// destination folder accepted a new file. Cancelled: the cancel line has been
// appended. `viewWindow` owns the folder browser; the Save-As dialog and the
// message boxes belong to its top-level window. In gathered mode a path that names
// one of the run's input files is refused with a message and the dialog asked again,
// so a source can never be replaced by the container.
Destination ChooseDestination(HWND viewWindow);

// True when `path` names an existing file that is one of the entry table's file
// entries: the same full long path (without regard to letter case), or the same
// file under another name (volume serial number and file index), as through a
// substituted or mapped drive, a junction or a hard link.
bool IsInputFile(const wchar_t* path);

// Gathered mode: the identity of the file that stood at GatherPath when the Save-As
// dialog returned, which the dialog had the user confirm to replace; nothing when no
// file stood there. Only that file may be replaced by the container.
std::optional<os::FileIdentity> ConfirmedReplacement();

}  // namespace encrypt
