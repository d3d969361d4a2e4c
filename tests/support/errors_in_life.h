// The errors each kind of file-system call meets in life, for tests that fail one
// call at a time (FaultGuard::FailCall): what a full disk, an account without the
// right, another program that holds the file, a bad sector or a dropped network share
// make the platform answer. A kind with two common failures gets both, and the call
// is failed once with each.
//
//   kind                       errors                        how it happens
//   Open                       32 sharing violation          another program holds the file without read sharing
//   Create                     5 access denied               a folder the account may not write in
//   Read                       23 data error (CRC)           a bad sector; a dropped share gives 64
//   Write, Flush               112 disk full                 the volume is full (a flush claims cached space)
//   SkipForward, Seek, Size    64 network name deleted       the share the handle is on went away
//   Close, FindEnd             6 invalid handle              (callers ignore it by design)
//   RemoveFile, Move,          5 access denied,              the account may not; a scanner or indexer holds
//   WriteAttributes            32 sharing violation          the file longer than the retries last
//   Copy                       112 disk full                 the temporary folder's volume is full
//   SetTimes, MakeFolder,      5 access denied               the account may not
//   RemoveFolder, Encrypt,
//   Decrypt, SetCompression,
//   WriteZoneMark
//   FindFirst, ReadAttributes, 5 access denied               a folder of another account on the way
//   Stat, Exists, Identity,
//   LongPath, ReadReparseData,
//   ReadZoneMark, QueryVolume
//   FindNext                   64 network name deleted       the listing breaks off when a share drops
//   Record                     5 access denied               the user's registry key may not be written
//   any other kind             5 access denied               the most common refusal of all
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "os/file_fault_seam.h"

namespace test_support {

inline std::vector<DWORD> ErrorsMetInLife(os::Op op)
{
    using os::Op;
    switch (op) {
    case Op::Open:
        return {ERROR_SHARING_VIOLATION};
    case Op::Read:
        return {ERROR_CRC};
    case Op::Write:
    case Op::Flush:
    case Op::Copy:
        return {ERROR_DISK_FULL};
    case Op::SkipForward:
    case Op::Seek:
    case Op::Size:
    case Op::FindNext:
        return {ERROR_NETNAME_DELETED};
    case Op::Close:
    case Op::FindEnd:
        return {ERROR_INVALID_HANDLE};
    case Op::RemoveFile:
    case Op::Move:
    case Op::WriteAttributes:
        return {ERROR_ACCESS_DENIED, ERROR_SHARING_VIOLATION};
    default:
        return {ERROR_ACCESS_DENIED};
    }
}

// The kind's name, for reports; a kind added later shows its number.
inline std::string OpName(os::Op op)
{
    using os::Op;
    switch (op) {
    case Op::Open:
        return "Open";
    case Op::Create:
        return "Create";
    case Op::Read:
        return "Read";
    case Op::Write:
        return "Write";
    case Op::Flush:
        return "Flush";
    case Op::SkipForward:
        return "SkipForward";
    case Op::Close:
        return "Close";
    case Op::RemoveFile:
        return "RemoveFile";
    case Op::Copy:
        return "Copy";
    case Op::ReadAttributes:
        return "ReadAttributes";
    case Op::ReadAttributesNarrow:
        return "ReadAttributesNarrow";
    case Op::WriteAttributes:
        return "WriteAttributes";
    case Op::Encrypt:
        return "Encrypt";
    case Op::Decrypt:
        return "Decrypt";
    case Op::QueryVolume:
        return "QueryVolume";
    case Op::SetCompression:
        return "SetCompression";
    case Op::MakeFolder:
        return "MakeFolder";
    case Op::RemoveFolder:
        return "RemoveFolder";
    case Op::FindFirst:
        return "FindFirst";
    case Op::FindNext:
        return "FindNext";
    case Op::FindEnd:
        return "FindEnd";
    case Op::Stat:
        return "Stat";
    case Op::Exists:
        return "Exists";
    case Op::SetTimes:
        return "SetTimes";
    case Op::Move:
        return "Move";
    case Op::Seek:
        return "Seek";
    case Op::Size:
        return "Size";
    case Op::Identity:
        return "Identity";
    case Op::LongPath:
        return "LongPath";
    case Op::ReadReparseData:
        return "ReadReparseData";
    case Op::ReadZoneMark:
        return "ReadZoneMark";
    case Op::WriteZoneMark:
        return "WriteZoneMark";
    case Op::Record:
        return "Record";
    default:
        return "kind " + std::to_string(static_cast<int>(op));
    }
}

}  // namespace test_support
