// The write probe: before a job writes anything it creates and deletes an empty file
// in the root folder of the destination's drive, so that a write-protected or
// otherwise unwritable drive is found before the first container or restored file.
#pragma once

#include <windows.h>

#include <string>

namespace files {

// The probe's name for number `n`: the drive text, a backslash, "$$$$$$$$.$$$." and
// `n` with at least three digits. An empty drive (a path without a drive letter)
// gives a name in the root of the current drive.
std::wstring ProbeName(const std::wstring& drive, int n);

// The probe name with the first number for which neither a file nor a folder exists.
std::wstring FirstFreeProbeName(const std::wstring& drive);

struct ProbeOutcome {
    bool writable = false;
    DWORD error = 0;              // the system's code when the probe could not be created
    std::wstring probePath;       // the name that was tried last
};

// Creates the probe file under the first free name (a new file only: a file of that
// name that appears meanwhile is never replaced; the next free name is taken then),
// closes it and deletes it again.
ProbeOutcome ProbeDrive(const std::wstring& drive);

// The text shown after a failed probe: the write-protection text for error 19, the
// text that asks for another folder for every other code.
const wchar_t* ProbeFailureText(DWORD error);

}  // namespace files
