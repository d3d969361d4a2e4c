// The names that stand in the folders a run writes into, each folder listed once.
//
// Under some file systems a lookup of a name that is not there searches the whole
// folder (Wine matches names without regard to case on a Linux file system that
// keeps case), so asking "is something at this path?" before each of many files
// placed into one folder grows with the folder. One listing per folder answers it
// for all of them. A listing can be out of date: a name that appears after it is
// not seen, so the move into place, which never replaces, stays the guard.
#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>

namespace os {

class FolderNames {
public:
    // True when something (file or folder) stood at `path` when its folder was
    // listed, or was noted since. A folder that cannot be listed is asked about by
    // the path itself.
    bool Taken(const std::wstring& path);

    // `path` now holds what this run placed there.
    void Note(const std::wstring& path);

    // True when `path` was given to Note: this run placed what stands there.
    bool Placed(const std::wstring& path) const;

private:
    struct Listing {
        bool complete = false;  // false: the folder could not be listed
        std::unordered_set<std::wstring> keys;
    };

    Listing& ListingOf(const std::wstring& folder);

    std::unordered_map<std::wstring, Listing> m_folders;  // by the folder's key
    std::unordered_set<std::wstring> m_placed;            // the keys of the paths given to Note
};

}  // namespace os
