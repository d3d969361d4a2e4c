// The largest file a destination's file system can hold. FAT and FAT32 store a
// file's size in 32 bits, so no file there may reach 4 GiB; exFAT and NTFS have no
// such limit that a run could reach. A job asks before it writes, so that a run
// whose output cannot fit is refused at once with a clear message instead of
// failing with "disk full" after minutes of work.
#pragma once

#include <cstdint>
#include <string>

namespace os {

// The largest size of one file on a FAT or FAT32 volume: 4 GiB less one byte.
inline constexpr int64_t kFatLargestFileBytes = 0xFFFFFFFFLL;

struct FileSizeLimit {
    bool limited = false;      // the volume's file system limits the size of a file
    int64_t largestBytes = 0;  // the largest file it can hold, when limited
    std::wstring fileSystem;   // the file system's name as the volume reports it

    // True when a file of `bytes` cannot be stored there.
    bool Refuses(int64_t bytes) const { return limited && bytes > largestBytes; }
};

// The limit of the volume that holds `folder` (os::VolumeRootOf), asked through
// os::QueryVolume. A volume that cannot be asked is taken as unlimited: the
// write itself then reports what is wrong.
FileSizeLimit FileSizeLimitOf(const std::wstring& folder);

// True for the names of the FAT family ("FAT", "FAT12", "FAT16", "FAT32"), in any
// letter case; false for "exFAT", "NTFS" and all others.
bool IsFatFileSystem(const std::wstring& name);

// The message shown when an output would not fit: names the file system, says that
// files of 4 GB and more cannot be stored there, and asks for a folder on another
// drive (NTFS). For a gathered container it also says that the container is as
// large as all its files together: each of them may be small.
std::wstring FileSizeLimitText(const std::wstring& fileSystem, bool gatheredContainer = false);

}  // namespace os
