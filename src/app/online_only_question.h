// The question a run asks before its key dialog when the scan found files that a
// sync client keeps online only: reading them downloads every one of them, which
// takes time and room on the system drive, where the client keeps what it fetched.
#pragma once

#include <windows.h>

#include <string>

#include "os/free_space.h"
#include "scan/online_only.h"

namespace app {

// The question's text: the count, their size, and the free space on the system drive
// `systemDrive` ("C:") when it is known.
std::wstring OnlineOnlyQuestionText(const scan::OnlineOnlyFiles& found, const std::wstring& systemDrive,
                                    const os::FreeSpace& free);

// Asks the question (OK to go on, Cancel to stop; message box owned by `owner`) when
// the last scan found online-only files. True to go on: there were none, or the
// user chose OK.
bool GoOnWithOnlineOnlyFiles(HWND owner);

}  // namespace app
