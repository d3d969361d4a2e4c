// The paths a scan leaves out of the entry table, kept so the run can name each in
// its result log: nothing is dropped in silence.
#pragma once

#include <string>
#include <vector>

namespace scan {

enum class LeftOutReason {
    PathTooLong,       // the path does not fit the table's 259 characters; a cut path would name another item
    LinkNotFollowed,   // a folder link (symbolic link or junction) is stored, what it leads to is not
};

struct LeftOutPath {
    std::wstring path;   // the whole path, never cut
    LeftOutReason reason;
};

// The paths the last scan left out, in the order it met them.
const std::vector<LeftOutPath>& LeftOutPaths();

// Empties the list; the scan does so when it starts.
void ForgetLeftOutPaths();

// Adds one path to the list.
void NoteLeftOut(std::wstring path, LeftOutReason reason);

}  // namespace scan
