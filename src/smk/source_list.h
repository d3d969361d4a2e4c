// The inputs of create, expanded: every file and folder below the given paths, each
// with the names under which it is stored. A given path lands at the top of the
// container under its own name; what lies below a given folder keeps its place below
// that name. The stored path is the full path ("Z:\home\me\data\a.txt" on Linux,
// "C:\data\a.txt" on Windows) and the stored base is the folder that holds the given
// path, so that every reader finds the part to restore at the same place.
#pragma once

#include <string>
#include <vector>

#include "cipher/stored_entry.h"
#include "smk/exit_status.h"
#include "smk/platform.h"

namespace smk {

struct SourceItem {
    fs::path path;              // where it is read from
    std::u16string relative;    // backslash-separated, below the container's top
    cipher::StoredNames names;  // the stored path and base
    NodeFacts facts;
    uint32_t driveNumber = 0;  // of the stored path: 25 for Z:
};

struct SourceList {
    std::vector<SourceItem> files;    // in the order of the walk
    std::vector<SourceItem> folders;  // parents before the folders inside them
    int64_t totalBytes = 0;
};

// Walks `operands`. A given path that is a symbolic link is followed; inside a folder
// a path that is missing, a name that cannot be stored or restored, and anything but
// files and folders (links, devices) get a message and are left out (status 1). Two given paths of the same name are
// wrong usage (status 2, nothing collected).
void CollectSources(const std::vector<std::string>& operands, SourceList& list, Outcome& outcome);

}  // namespace smk
