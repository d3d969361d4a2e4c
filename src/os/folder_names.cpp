/*
 * Keeps one cached set of upper-cased names for each folder, so Taken answers each path from
 * memory instead of looking it up on disk. ListingOf lists a folder on first use and keeps the
 * result even when the listing failed; such an incomplete entry makes Taken ask Exists about the
 * path itself. Note adds a placed name to its folder's set and records the whole path, which
 * Placed checks later. Every key goes through KeyOf, so paths that differ only in letter case meet
 * the same entry.
 */
#include "os/folder_names.h"

#include <windows.h>

#include "os/file_services.h"

namespace os {

namespace {

// A name as the file system compares it: in capitals, by the system's own table.
std::wstring KeyOf(const std::wstring& name)
{
    std::wstring key(name);
    if (!key.empty()) {
        // The upper-case form is written over a copy of the name, so a failed mapping leaves the
        // name as it was.
        LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, name.c_str(), static_cast<int>(name.size()), key.data(),
                      static_cast<int>(key.size()), nullptr, nullptr, 0);
    }
    return key;
}

struct PathSplit {
    std::wstring folder;
    std::wstring name;
};

PathSplit SplitAtLastBackslash(const std::wstring& path)
{
    const size_t cut = path.find_last_of(L'\\');
    if (cut == std::wstring::npos) return {std::wstring(), path};
    return {path.substr(0, cut), path.substr(cut + 1)};
}

bool IsDotEntry(const wchar_t* name)
{
    return std::wstring_view(name) == L"." || std::wstring_view(name) == L"..";
}

// Every name in `folder`, the short names too (the file system finds a file by
// either). False when the listing fails other than by finding nothing.
bool ListNames(const std::wstring& folder, std::unordered_set<std::wstring>* keys)
{
    WIN32_FIND_DATAW item{};
    HANDLE listing = FindFirst((folder + L"\\*").c_str(), &item);
    // A listing that finds nothing counts as complete and empty; any other failure to start marks
    // it incomplete.
    if (listing == INVALID_HANDLE_VALUE) return LastError() == ERROR_FILE_NOT_FOUND;
    do {
        if (IsDotEntry(item.cFileName)) continue;
        keys->insert(KeyOf(item.cFileName));
        if (item.cAlternateFileName[0] != L'\0') keys->insert(KeyOf(item.cAlternateFileName));
    } while (FindNext(listing, &item));
    const bool complete = LastError() == ERROR_NO_MORE_FILES;
    FindEnd(listing);
    return complete;
}

}  // namespace

FolderNames::Listing& FolderNames::ListingOf(const std::wstring& folder)
{
    const std::wstring key = KeyOf(folder);
    auto found = m_folders.find(key);
    if (found != m_folders.end()) return found->second;
    Listing listing;
    listing.complete = ListNames(folder, &listing.keys);
    // The failed listing is still stored, empty, so later calls fall back to Exists instead of
    // listing the folder again.
    if (!listing.complete) listing.keys.clear();
    return m_folders.emplace(key, std::move(listing)).first->second;
}

bool FolderNames::Taken(const std::wstring& path)
{
    const PathSplit split = SplitAtLastBackslash(path);
    Listing& listing = ListingOf(split.folder);
    if (!listing.complete) return Exists(path.c_str());
    return listing.keys.count(KeyOf(split.name)) != 0;
}

void FolderNames::Note(const std::wstring& path)
{
    const PathSplit split = SplitAtLastBackslash(path);
    Listing& listing = ListingOf(split.folder);
    if (listing.complete) listing.keys.insert(KeyOf(split.name));
    m_placed.insert(KeyOf(path));
}

bool FolderNames::Placed(const std::wstring& path) const
{
    return m_placed.count(KeyOf(path)) != 0;
}

}  // namespace os
