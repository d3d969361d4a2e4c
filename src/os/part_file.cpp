#include "os/part_file.h"

#include "state/limits.h"

namespace os {

namespace {

// Enough numbered names for a folder in which another program holds a few
// temporaries; beyond that the folder is reported as full rather than searched on.
constexpr int kPartNameAttempts = 100;

bool NameTakenError(DWORD error)
{
    return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
}

// A leftover of an earlier run under the first temporary name, removed when it is a
// file (a folder of that name is nobody's temporary and stays).
void RemoveLeftover(const std::wstring& partPath)
{
    const DWORD attributes = ReadAttributes(partPath.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & kAttrFolder) != 0) return;
    RemovePartFile(partPath);
}

HANDLE CreateNew(const std::wstring& path, PartAccess access)
{
    return access == PartAccess::Write ? CreateForWriting(path.c_str(), IfExists::Fail)
                                       : CreateForReadWrite(path.c_str(), IfExists::Fail);
}

}  // namespace

std::wstring PartPathOf(const std::wstring& finalPath, int number)
{
    const std::wstring numbered = number == 0 ? std::wstring() : L"." + std::to_wstring(number);
    std::wstring candidate = finalPath + numbered + kPartEnding;
    if (candidate.size() < static_cast<size_t>(kPathCapacity)) return candidate;
    const size_t cut = finalPath.find_last_of(L'\\');
    const std::wstring folder = cut == std::wstring::npos ? std::wstring() : finalPath.substr(0, cut + 1);
    return folder + L"~vk" + std::to_wstring(number) + kPartEnding;
}

HANDLE CreatePartFile(const std::wstring& finalPath, PartAccess access, std::wstring* partPath)
{
    partPath->clear();
    RemoveLeftover(PartPathOf(finalPath, 0));
    for (int number = 0; number < kPartNameAttempts; ++number) {
        const std::wstring candidate = PartPathOf(finalPath, number);
        HANDLE created = CreateNew(candidate, access);
        if (created != INVALID_HANDLE_VALUE) {
            *partPath = candidate;
            return created;
        }
        if (!NameTakenError(LastError())) return INVALID_HANDLE_VALUE;
    }
    SetLastError(ERROR_FILE_EXISTS);
    return INVALID_HANDLE_VALUE;
}

Placement PutInPlace(const std::wstring& partPath, const std::wstring& finalPath)
{
    if (MoveFileTo(partPath.c_str(), finalPath.c_str(), IfExists::Fail)) return Placement::Placed;
    const DWORD error = LastError();
    // Some systems report a taken name as access denied when a folder stands there.
    const bool taken = NameTakenError(error) || Exists(finalPath.c_str());
    SetLastError(error);
    return taken ? Placement::NameTaken : Placement::Failed;
}

bool RemovePartFile(const std::wstring& partPath)
{
    const DWORD attributes = ReadAttributes(partPath.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & kAttrReadOnly) != 0) {
        WriteAttributes(partPath.c_str(), FILE_ATTRIBUTE_NORMAL);
    }
    return RemoveFile(partPath.c_str());
}

}  // namespace os
