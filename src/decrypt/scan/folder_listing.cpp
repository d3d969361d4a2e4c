/*
 * Joins folder and item names into capped paths and walks a folder's items. The constructor starts
 * the listing and holds its first item, First hands that item out, Next reads on, and End closes
 * the listing once.
 */
#include "decrypt/scan/folder_listing.h"

#include "dialogs/files/file_services.h"

namespace scan {

bool JoinListingPath(std::wstring_view folder, std::wstring_view name, std::wstring& joined)
{
    joined.assign(folder);
    if (folder.empty() || folder.back() != L'\\') joined.push_back(L'\\');
    joined.append(name);
    if (joined.size() <= kMaxListedPathLength) return true;
    // An overlong path is cut to the cap and reported by false.
    joined.resize(kMaxListedPathLength);
    return false;
}

bool IsDotItem(const WIN32_FIND_DATAW& item)
{
    const wchar_t* name = item.cFileName;
    return name[0] == L'.' && (name[1] == L'\0' || (name[1] == L'.' && name[2] == L'\0'));
}

bool IsFolderLink(DWORD attributes)
{
    // INVALID_FILE_ATTRIBUTES has every bit set, so it is excluded before the bits are tested.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
           (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

FolderListing::FolderListing(const std::wstring& searchString)
{
    // The last-error value is cleared first, so that what it holds after the start
    // belongs to this listing.
    SetLastError(ERROR_SUCCESS);
    m_listing = files::FindFirst(searchString.c_str(), &m_item);
    m_started = m_listing != INVALID_HANDLE_VALUE && files::LastError() != ERROR_NO_MORE_FILES;
}

FolderListing::~FolderListing()
{
    End();
}

const WIN32_FIND_DATAW* FolderListing::First()
{
    return m_started ? &m_item : nullptr;
}

const WIN32_FIND_DATAW* FolderListing::Next()
{
    // After End the handle is invalid, so every later call returns null.
    if (m_listing == INVALID_HANDLE_VALUE) return nullptr;
    if (files::FindNext(m_listing, &m_item)) return &m_item;
    End();
    return nullptr;
}

void FolderListing::End()
{
    if (m_listing != INVALID_HANDLE_VALUE) files::FindEnd(m_listing);
    m_listing = INVALID_HANDLE_VALUE;
    SetLastError(ERROR_SUCCESS);
}

}  // namespace scan
