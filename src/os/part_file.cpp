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
// file (a folder of that name is nobody's temporary and stays). True when it is gone.
bool RemoveLeftover(const std::wstring& partPath)
{
    const DWORD attributes = ReadAttributes(partPath.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & kAttrFolder) != 0) return false;
    return RemovePartFile(partPath);
}

// Why a move into place failed, from the error it left in the last error.
Placement FailedPlacement(const std::wstring& finalPath)
{
    const DWORD error = LastError();
    // Some systems report a taken name as access denied when a folder stands there.
    const bool taken = NameTakenError(error) || Exists(finalPath.c_str());
    SetLastError(error);
    return taken ? Placement::NameTaken : Placement::Failed;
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

// The new file is asked for first and a leftover looked for only when the first name
// is taken: looking up a name that is not there can cost a search of the whole folder,
// and in the usual case there is none.
HANDLE CreatePartFile(const std::wstring& finalPath, PartAccess access, std::wstring* partPath)
{
    partPath->clear();
    for (int number = 0; number < kPartNameAttempts; ++number) {
        const std::wstring candidate = PartPathOf(finalPath, number);
        HANDLE created = CreateNew(candidate, access);
        if (created == INVALID_HANDLE_VALUE && number == 0 && NameTakenError(LastError())) {
            // A leftover that stays (a folder, or held by another program) moves the
            // search on to the numbered names.
            if (RemoveLeftover(candidate))
                created = CreateNew(candidate, access);
            else
                SetLastError(ERROR_FILE_EXISTS);
        }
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
    return FailedPlacement(finalPath);
}

Placement PutOpenFileInPlace(HANDLE file, const std::wstring& finalPath)
{
    if (!RenameOpenFile(file, finalPath.c_str())) return FailedPlacement(finalPath);
    // The name is the file's now: a failed flush leaves it whole, only perhaps not yet
    // on the disk, as a file the system writes back later.
    Flush(file);
    return Placement::Placed;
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
