// Where a restored entry goes: the relative path of a record (backslash-separated,
// already confined by the record reader) below a destination folder, with the folders
// on the way created. A folder on the way that is a symbolic link, or a file, is
// refused: a link already in the destination could otherwise lead an output outside.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "smk/platform.h"

namespace smk {

// The components of a backslash-separated relative path.
std::vector<std::u16string> SplitRelative(std::u16string_view relative);

// The folders one run has made or found in place, so that the files of a folder ask
// the file system for it once instead of once per file. A folder stays trusted for the
// rest of the run, as it would between the check and the file's creation anyway.
struct PlacedFolders {
    std::set<fs::path::string_type> known;  // native text: compared whole, not by component
};

// Creates the folders of `relative` below `root` (all of them when `wholePathIsFolder`,
// else all but the last component) and gives the final path in `target`. False with
// the reason in `problem` when a folder cannot be made or something else is in the way.
bool PlaceBelow(const fs::path& root, std::u16string_view relative, bool wholePathIsFolder, fs::path& target,
                std::string& problem, PlacedFolders& placed);

// Creates `folder` and every missing folder above it.
bool MakeFolderChain(const fs::path& folder, std::string& problem);

}  // namespace smk
