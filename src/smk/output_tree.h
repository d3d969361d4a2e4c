// Where restored entries and per-file containers go: the relative path of a record
// (backslash-separated, already confined by the record reader) below a destination
// folder. The destination is opened once; every folder below it is reached from its
// descriptor, one component at a time, never by a path, and a component that is a
// symbolic link or a file is refused. A folder renamed away and replaced by a link
// while the run goes on can therefore not lead an output anywhere else.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "smk/platform.h"

namespace smk {

// The components of a backslash-separated relative path.
std::vector<std::u16string> SplitRelative(std::u16string_view relative);

class OutputTree {
public:
    // Opens `root`, creating it and every missing folder above it (a path the user gave).
    bool Open(const fs::path& root, std::string& problem);

    // The folder that holds the last of `parts` (all of them are folders when
    // `wholePathIsFolder`), with the missing folders created. Null, with the reason in
    // `problem`, when a folder cannot be made or something else is in the way.
    const OutputFolder* Reach(const std::vector<std::u16string>& parts, bool wholePathIsFolder, std::string& problem);

    const OutputFolder& Root() const { return m_root; }

    // Called once for every folder the run enters, the destination included.
    std::function<void(const OutputFolder&)> onEntered;

private:
    OutputFolder m_root;
    // The folders of the last entry, open, so that the files of one folder cost no
    // further calls; a folder held open stays the same folder whatever its name becomes.
    std::vector<std::pair<std::u16string, OutputFolder>> m_chain;
    std::set<FileIdentity> m_entered;
};

// Creates `folder` and every missing folder above it.
bool MakeFolderChain(const fs::path& folder, std::string& problem);

}  // namespace smk
