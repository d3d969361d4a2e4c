// Where the program file lies, and whether the shell may be pointed at it. Explorer
// runs a program double-clicked inside a ZIP from a folder below the temporary folder
// that it deletes later; a USB stick, a disc or a network drive may be gone the next
// day. A file type, a Send To entry or a shortcut written for a program in such a
// place would soon point at nothing, so the program registers itself only from a
// lasting place: a fixed (or RAM) drive outside the temporary folder.
#pragma once

#include <windows.h>

#include <string>

namespace os {

enum class ProgramPlace {
    Lasting,          // a folder on a fixed drive, outside the temporary folder
    TemporaryFolder,  // the temporary folder or a folder below it (a ZIP opened in Explorer)
    RemovableDrive,   // a USB stick, a memory card, a floppy disk
    OpticalDrive,     // a CD, DVD or BD
    NetworkDrive,     // a mapped network drive or a network path (\\server\share)
};

// True when `path` is `folder` itself or lies below it, compared without regard to
// letter case; a trailing backslash of `folder` does not matter. An empty folder
// holds nothing.
bool IsAtOrBelow(const std::wstring& path, const std::wstring& folder);

// The place of a program file in `programPath` on a drive of kind `driveType` (as
// GetDriveTypeW names it), the temporary folder being `tempFolder`. The temporary
// folder is looked at first: it is passing whatever drive holds it. Drive kinds the
// system cannot tell (DRIVE_UNKNOWN, DRIVE_NO_ROOT_DIR) count as lasting, as before:
// the program would otherwise never register where the system cannot answer.
ProgramPlace ClassifyProgramPlace(const std::wstring& programPath, const std::wstring& tempFolder, UINT driveType);

// The place of the program file `programPath`: its long form is compared with
// `tempFolder` (also in long form, as start-up keeps it), and the system is asked
// for the kind of the drive that holds it.
ProgramPlace PlaceOfProgram(const std::wstring& programPath, const std::wstring& tempFolder);

}  // namespace os
