#include "os/part_file.h"

#include <cwctype>
#include <unordered_set>

#include "os/reachable_path.h"
#include "os/temporary_record.h"

namespace os {

namespace {

// Enough numbered names for a folder in which another program holds a few
// temporaries; beyond that the folder is reported as full rather than searched on.
constexpr int kPartNameAttempts = 100;

// The longest name one component of a path may have.
constexpr size_t kLongestName = 255;

bool NameTakenError(DWORD error)
{
    return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
}

HANDLE CreateNew(const std::wstring& path, PartAccess access)
{
    return access == PartAccess::Write ? CreateForWriting(path.c_str(), IfExists::Fail)
                                       : CreateForReadWrite(path.c_str(), IfExists::Fail);
}

enum class TakenName : uint8_t {
    Freed,    // a proven leftover of an ended run, now removed
    InUse,    // a temporary of a running run, or a folder
    Unknown,  // a file nothing proves the program's: it stays
};

// Judges the file under a taken temporary name through one handle, so that the file
// judged is the file removed. A folder of that name is nobody's temporary; a file that
// cannot be opened that way (another program holds it) cannot be proven the program's,
// so it stays and is named like any other.
TakenName JudgeTakenName(const std::wstring& partPath)
{
    FileHandle standing(OpenForRemoval(partPath.c_str()));
    if (!standing.IsOpen()) {
        const DWORD attributes = ReadAttributes(partPath.c_str());
        const bool folder = attributes != INVALID_FILE_ATTRIBUTES && (attributes & kAttrFolder) != 0;
        return folder ? TakenName::InUse : TakenName::Unknown;
    }
    switch (OwnerOfLeftover(partPath, standing.Get())) {
    case LeftoverOwner::RunningRun:
        return TakenName::InUse;
    case LeftoverOwner::Unproven:
        return TakenName::Unknown;
    case LeftoverOwner::EndedRun:
        break;
    }
    // A restored file's temporary may already be read-only, which refuses a deletion.
    WriteAttributesOf(standing.Get(), FILE_ATTRIBUTE_NORMAL);
    if (!RemoveOpenFile(standing.Get())) return TakenName::InUse;
    standing.Reset();
    ForgetTemporary(partPath);
    return TakenName::Freed;
}

// The kept leftovers this process has met, in capitals.
std::unordered_set<std::wstring>& LeftoversMet()
{
    static std::unordered_set<std::wstring> met;
    return met;
}

// True the first time this process meets `path` as a kept leftover, so each is named
// once however often a name is tried.
bool FirstMeeting(const std::wstring& path)
{
    std::wstring key = path;
    for (wchar_t& c : key) c = static_cast<wchar_t>(std::towupper(c));
    return LeftoversMet().insert(key).second;
}

// The new file, entered in the record before anything is written into it.
HANDLE CreateRecorded(const std::wstring& path, PartAccess access)
{
    HANDLE created = CreateNew(path, access);
    if (created != INVALID_HANDLE_VALUE) RecordTemporary(path, created);
    return created;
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

}  // namespace

std::wstring PartPathOf(const std::wstring& finalPath, int number)
{
    const size_t cut = finalPath.find_last_of(L'\\');
    const size_t nameStart = cut == std::wstring::npos ? 0 : cut + 1;
    const std::wstring numbered = number == 0 ? std::wstring() : L"." + std::to_wstring(number);
    std::wstring candidate = finalPath + numbered + kPartEnding;
    if (candidate.size() - nameStart > kLongestName) {
        candidate = finalPath.substr(0, nameStart) + L"~vk" + std::to_wstring(number) + kPartEnding;
    }
    return ReachableForm(candidate);
}

// The new file is asked for first and a taken name looked at only then: looking up a
// name that is not there can cost a search of the whole folder, and in the usual case
// there is nothing.
HANDLE CreatePartFile(const std::wstring& finalPath, PartAccess access, std::wstring* partPath,
                      std::vector<std::wstring>* keptLeftovers)
{
    partPath->clear();
    for (int number = 0; number < kPartNameAttempts; ++number) {
        const std::wstring candidate = PartPathOf(finalPath, number);
        HANDLE created = CreateRecorded(candidate, access);
        if (created == INVALID_HANDLE_VALUE && NameTakenError(LastError())) {
            const TakenName taken = JudgeTakenName(candidate);
            if (taken == TakenName::Freed) created = CreateRecorded(candidate, access);
            if (taken == TakenName::Unknown && FirstMeeting(candidate)) keptLeftovers->push_back(candidate);
            // A freed name that fails again keeps the create's own error.
            if (taken != TakenName::Freed) SetLastError(ERROR_FILE_EXISTS);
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

void ForgetLeftoversMet()
{
    LeftoversMet().clear();
}

Placement PutInPlace(const std::wstring& partPath, const std::wstring& finalPath)
{
    if (!MoveFileTo(partPath.c_str(), finalPath.c_str(), IfExists::Fail)) return FailedPlacement(finalPath);
    ForgetTemporary(partPath);
    return Placement::Placed;
}

Placement PutOpenFileInPlace(HANDLE file, const std::wstring& partPath, const std::wstring& finalPath)
{
    if (!RenameOpenFile(file, finalPath.c_str())) return FailedPlacement(finalPath);
    // The name is the file's now: a failed flush leaves it whole, only perhaps not yet
    // on the disk, as a file the system writes back later.
    Flush(file);
    ForgetTemporary(partPath);
    return Placement::Placed;
}

bool RemovePartFile(const std::wstring& partPath)
{
    const DWORD attributes = ReadAttributes(partPath.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & kAttrReadOnly) != 0) {
        WriteAttributes(partPath.c_str(), FILE_ATTRIBUTE_NORMAL);
    }
    const bool removed = RemoveFile(partPath.c_str());
    const DWORD error = LastError();
    if (removed || error == ERROR_FILE_NOT_FOUND) ForgetTemporary(partPath);
    SetLastError(error);
    return removed;
}

}  // namespace os
