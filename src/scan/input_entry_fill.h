// Filling one record of the input entry table from a path.
#pragma once

#include <string_view>

#include "state/input_entry.h"

namespace scan {

// The base folder of a run: the drive and folder of its first input, without a
// trailing backslash, in both forms. The same value goes into every entry.
struct BaseFolder {
    wchar_t wide[kPathCapacity] = {};
    char ansi[kPathCapacity] = {};
    bool ansiUsable = false;  // the ANSI form fits and names the same folder
};

BaseFolder MakeBaseFolder(const wchar_t* firstInput);

// Drive and folder of `path` without one trailing backslash ("C:\\a\\b.txt" gives
// "C:\\a", "D:\\" gives "D:"); empty when the path cannot be split.
void ParentOf(const wchar_t* path, wchar_t (&parent)[kPathCapacity]);

// Fills `entry` (zero-filled before) for the file or folder at `path`: both forms of
// its path, parent and base folder, its attributes as a container keeps them
// (without a sync client's bits: stored_attributes.h), its run-time status, and
// whether its names are stored narrow or wide. The names are stored wide when the
// ANSI form of the path or of the base folder does not fit its field, would not
// name the same file or folder, or does not reach it on the file system. A path of
// more than 259 characters is cut to 259. A file whose data a sync client keeps
// online only is counted (online_only.h).
void FillInputEntry(state::InputEntry& entry, std::wstring_view path, const BaseFolder& base);

}  // namespace scan
