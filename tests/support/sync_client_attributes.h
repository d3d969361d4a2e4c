// The attribute bits a sync client keeps on the files and folders it manages. They
// say where the data lives (offline, recall on open, recall on data access) and
// whether the client keeps it on this machine (pinned, unpinned); they belong to the
// client, not to the file, so a container neither stores nor restores them. The local
// file system cannot set them: tests add them through the file seam.
#pragma once

#include <windows.h>

namespace test_support {

inline constexpr DWORD kSyncOffline = 0x1000;
inline constexpr DWORD kSyncRecallOnOpen = 0x40000;
inline constexpr DWORD kSyncPinned = 0x80000;
inline constexpr DWORD kSyncUnpinned = 0x100000;
inline constexpr DWORD kSyncRecallOnDataAccess = 0x400000;
inline constexpr DWORD kAllSyncBits =
    kSyncOffline | kSyncRecallOnOpen | kSyncPinned | kSyncUnpinned | kSyncRecallOnDataAccess;

}  // namespace test_support
