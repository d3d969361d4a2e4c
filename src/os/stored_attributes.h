// Which attribute bits of a file or folder a container keeps, and which a restored
// file is given.
//
// A sync client marks the files it manages with bits that describe where their
// content is (only in the cloud; fetched when the file is opened or its data read)
// and whether the user asked to keep them on this device or to free their space.
// They belong to the client, not to the file: a restored file holds all its content
// on the disk, and carrying them over would make it look online-only to the shell
// and to any client, which might then fetch or discard it. So they are taken off
// when a container is written, and again when a file is restored, because a
// container made by an older build or by another writer may still carry them.
#pragma once

#include <windows.h>

namespace os {

// The sync client's bits. The headers in use name only the first of them.
inline constexpr DWORD kAttrOffline = FILE_ATTRIBUTE_OFFLINE;  // 0x1000
inline constexpr DWORD kAttrRecallOnOpen = 0x40000;
inline constexpr DWORD kAttrPinned = 0x80000;
inline constexpr DWORD kAttrUnpinned = 0x100000;
inline constexpr DWORD kAttrRecallOnDataAccess = 0x400000;

inline constexpr DWORD kSyncClientAttributes =
    kAttrOffline | kAttrRecallOnOpen | kAttrPinned | kAttrUnpinned | kAttrRecallOnDataAccess;

// The attributes a container stores for an entry whose attributes were read as
// `read`: without the sync client's bits. Attributes that could not be read (all
// bits set) are stored as that mark of "unknown", as they are.
constexpr DWORD AttributesToStore(DWORD read)
{
    return read == INVALID_FILE_ATTRIBUTES ? read : read & ~kSyncClientAttributes;
}

// The attributes a restored file is set to for the stored `stored`: never the sync
// client's bits, whoever wrote the container.
constexpr DWORD AttributesToRestore(DWORD stored)
{
    return stored & ~kSyncClientAttributes;
}

}  // namespace os
