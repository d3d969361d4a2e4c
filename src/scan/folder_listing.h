// Directory listings as the scan walks them: the paths it joins, and a listing of
// one folder that ends in every case.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace scan {

// Paths in the lists and in the entry table hold at most this many characters.
inline constexpr size_t kMaxListedPathLength = 259;

// The pattern the scan lists every folder with.
inline constexpr wchar_t kAllItems[] = L"*.*";

// `folder` and `name` joined by one backslash, or directly when the folder already
// ends in one. A result longer than 259 characters is cut to 259; the return value
// tells whether it fitted uncut. A cut path names another item: callers leave such
// an item out (see left_out.h) and keep the whole path from JoinedPath.
std::wstring JoinedPath(std::wstring_view folder, std::wstring_view name);
bool JoinListingPath(std::wstring_view folder, std::wstring_view name, std::wstring& joined);

// True for the "." and ".." items that folder listings hold.
bool IsDotItem(const WIN32_FIND_DATAW& item);

// True for a folder that is a link (symbolic link, junction, mount point): what it
// holds lies somewhere else, possibly above it in the very tree being walked.
bool IsFolderLink(DWORD attributes);

// The decision for one folder of the walk, from its attributes, its reparse tag
// (meaningful only with FILE_ATTRIBUTE_REPARSE_POINT) and, for a mount-point tag, the
// target the reparse point names ("\??\Volume{...}\" for a mounted volume). Only a
// name surrogate is left unwalked: a symbolic link, or a junction to a folder.
// Mounted volumes and other reparse points (cloud placeholders, deduplicated or
// offline files) are walked like any folder. A reparse point without a tag (a
// platform that does not report it) is taken for a link.
bool LeaveUnwalked(DWORD attributes, DWORD reparseTag, std::wstring_view mountTarget);

// LeaveUnwalked for the folder at `path`, reading its attributes, tag and target.
bool IsUnwalkedLink(const std::wstring& path);

// One directory listing, read item by item:
//
//     FolderListing listing(searchString);
//     for (const WIN32_FIND_DATAW* item = listing.First(); item; item = listing.Next()) ...
//
// Items come in the order the file system delivers them, hidden and system items
// included. The listing ends at its end, and also when moving on fails for another
// reason (a vanished folder, a network error): a failing listing must not repeat
// its last item forever. Such a listing, and one that cannot be started (access
// denied), keeps the system's error code in Failure(): what the folder holds beyond
// the items delivered is unknown, and the caller must say so. Ending the listing
// clears the thread's last-error value.
class FolderListing {
public:
    explicit FolderListing(const std::wstring& searchString);
    ~FolderListing();
    FolderListing(const FolderListing&) = delete;
    FolderListing& operator=(const FolderListing&) = delete;

    // The first item; null when the listing could not be started or is empty.
    const WIN32_FIND_DATAW* First();
    // The next item; null at the end of the listing or when moving on failed.
    const WIN32_FIND_DATAW* Next();
    // 0 while the listing has delivered every item so far; else the error code with
    // which it could not start or broke off. An empty match (nothing in a drive's
    // empty root) is no failure.
    DWORD Failure() const { return m_failure; }

private:
    void End();

    HANDLE m_listing = INVALID_HANDLE_VALUE;
    WIN32_FIND_DATAW m_item{};
    bool m_started = false;
    DWORD m_failure = 0;
};

}  // namespace scan
