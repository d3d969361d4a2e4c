// The write probe: before a job writes anything it creates and deletes an empty file
// in the folder that will receive its output, so that a write-protected medium or a
// folder the user may not write to is found before the first container or restored
// file. The folder itself is tried, not the root of its drive: Windows lets an
// ordinary user create files in the folders the user owns, but not in the root of
// the system drive (nor of other volumes it formatted), so a probe in the root
// would refuse folders that can be written.
#pragma once

#include <windows.h>

#include <string>

namespace os {

// The probe's name for number `n` in `folder` (without trailing backslash; a drive's
// root is the drive letter and colon alone, a share's root "\\server\share"): the
// folder, a backslash, "$$$$$$$$.$$$." and `n` with at least three digits.
std::wstring ProbeName(const std::wstring& folder, int n);

// The probe name with the first number for which neither a file nor a folder exists.
std::wstring FirstFreeProbeName(const std::wstring& folder);

struct ProbeOutcome {
    bool writable = false;
    DWORD error = 0;         // the system's code when the probe could not be created
    std::wstring probePath;  // the name that was tried last
};

// Creates the probe file in `folder` under the first free name (a new file only: a
// file of that name that appears meanwhile is never replaced; the next free name is
// taken then) as a file the system deletes when its handle closes, and closes it.
ProbeOutcome ProbeFolder(const std::wstring& folder);

// The text shown after a failed probe: the write-protection text for error 19, the
// text that asks for another folder for every other code.
const wchar_t* ProbeFailureText(DWORD error);

}  // namespace os
