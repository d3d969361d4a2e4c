#include "scan/folder_listing.h"

#include <cstring>
#include <vector>

#include "os/file_services.h"

namespace scan {

bool JoinListingPath(std::wstring_view folder, std::wstring_view name, std::wstring& joined)
{
    joined.assign(folder);
    if (folder.empty() || folder.back() != L'\\') joined.push_back(L'\\');
    joined.append(name);
    if (joined.size() <= kMaxListedPathLength) return true;
    joined.resize(kMaxListedPathLength);
    return false;
}

std::wstring JoinedPath(std::wstring_view folder, std::wstring_view name)
{
    std::wstring joined(folder);
    if (folder.empty() || folder.back() != L'\\') joined.push_back(L'\\');
    joined.append(name);
    return joined;
}

bool IsDotItem(const WIN32_FIND_DATAW& item)
{
    const wchar_t* name = item.cFileName;
    return name[0] == L'.' && (name[1] == L'\0' || (name[1] == L'.' && name[2] == L'\0'));
}

bool IsFolderLink(DWORD attributes)
{
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
           (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

bool LeaveUnwalked(DWORD attributes, DWORD reparseTag, std::wstring_view mountTarget)
{
    if (!IsFolderLink(attributes)) return false;
    // A reparse point whose tag the platform does not tell may be a link: the walk
    // must end, so it is not entered.
    if (reparseTag == 0) return true;
    if (!IsReparseTagNameSurrogate(reparseTag)) return false;
    if (reparseTag != IO_REPARSE_TAG_MOUNT_POINT) return true;
    // A junction names a folder; a mounted volume names the volume itself.
    constexpr std::wstring_view kVolumePrefix = L"\\??\\Volume{";
    return mountTarget.substr(0, kVolumePrefix.size()) != kVolumePrefix;
}

namespace {

// The substitute name of a mount-point reparse point: its data holds the tag (4
// bytes), two lengths and a reserved word, then the offsets and lengths of the
// substitute and print names, then the names.
std::wstring MountTargetOf(const std::wstring& path)
{
    std::vector<BYTE> data;
    constexpr size_t kNamesStart = 16;
    if (!os::ReadReparseData(path.c_str(), &data) || data.size() < kNamesStart) return std::wstring();
    WORD offset = 0;
    WORD length = 0;
    std::memcpy(&offset, data.data() + 8, sizeof offset);
    std::memcpy(&length, data.data() + 10, sizeof length);
    if (kNamesStart + offset + length > data.size()) return std::wstring();
    std::wstring target(length / sizeof(wchar_t), L'\0');
    std::memcpy(target.data(), data.data() + kNamesStart + offset, target.size() * sizeof(wchar_t));
    return target;
}

}  // namespace

bool IsUnwalkedLink(const std::wstring& path)
{
    WIN32_FIND_DATAW item{};
    HANDLE found = os::FindFirst(path.c_str(), &item);
    if (found == INVALID_HANDLE_VALUE) return IsFolderLink(os::ReadAttributes(path.c_str()));
    os::FindEnd(found);
    const DWORD tag = (item.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) ? item.dwReserved0 : 0;
    const std::wstring target = tag == IO_REPARSE_TAG_MOUNT_POINT ? MountTargetOf(path) : std::wstring();
    return LeaveUnwalked(item.dwFileAttributes, tag, target);
}

namespace {

// The errors with which a listing ends, or finds nothing to deliver, without
// hiding anything.
bool IsListingEnd(DWORD error)
{
    return error == ERROR_NO_MORE_FILES || error == ERROR_FILE_NOT_FOUND;
}

}  // namespace

FolderListing::FolderListing(const std::wstring& searchString)
{
    // The last-error value is cleared first, so that what it holds after the start
    // belongs to this listing.
    SetLastError(ERROR_SUCCESS);
    m_listing = os::FindFirst(searchString.c_str(), &m_item);
    const DWORD error = os::LastError();
    if (m_listing == INVALID_HANDLE_VALUE && !IsListingEnd(error)) m_failure = error;
    m_started = m_listing != INVALID_HANDLE_VALUE && error != ERROR_NO_MORE_FILES;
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
    if (m_listing == INVALID_HANDLE_VALUE) return nullptr;
    if (os::FindNext(m_listing, &m_item)) return &m_item;
    const DWORD error = os::LastError();
    if (error != ERROR_NO_MORE_FILES) m_failure = error;
    End();
    return nullptr;
}

void FolderListing::End()
{
    if (m_listing != INVALID_HANDLE_VALUE) os::FindEnd(m_listing);
    m_listing = INVALID_HANDLE_VALUE;
    SetLastError(ERROR_SUCCESS);
}

}  // namespace scan
