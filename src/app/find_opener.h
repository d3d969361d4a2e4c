// Which program opens a file: the file itself when it is a batch file or a program
// the system can run, else the program the system associates with the file, when
// that is a program file (".exe").
#pragma once

#include <windows.h>

namespace app {

// Distinct results of FindOpener; 0 is success.
enum FindOpenerResult : int {
    kOpenerFound = 0,
    kOpenerNoOutput = 1,       // no output buffer
    kOpenerTooLong = 2,        // the program's path does not fit `capacity` - 1 characters
    kOpenerNotRunnable = 3,    // an ".exe" the system cannot run
    kOpenerNoAssociation = 4,  // the system knows no program for the file (or the file is missing)
    kOpenerNotAProgram = 5,    // the associated program is not an ".exe"
};

// Clears `output`, then by the extension of `file` (letter case ignored):
//   ".cmd", ".bat"  the file opens itself: its path;
//   ".exe"          its path when the system can run it (GetBinaryTypeW);
//   anything else   the associated program (FindExecutableW) when it ends in ".exe".
// The path is copied only when it has fewer than `capacity` characters; on any
// failure `output` stays empty.
int FindOpener(const wchar_t* file, wchar_t* output, int capacity);

}  // namespace app
