// The free space of a destination, as the system gives it to this user (disk quotas
// included), against the bytes a run will write there. A run that cannot fit is
// refused before its first byte, instead of failing near its end with "disk full"
// and rolling everything back.
#pragma once

#include <cstdint>
#include <string>

namespace os {

struct FreeSpace {
    bool known = false;  // the system answered
    uint64_t bytes = 0;  // the bytes this user may still write there, when known

    // True when `needed` bytes do not fit. A volume the system cannot answer for
    // refuses nothing: the writes themselves then report what is wrong.
    bool Refuses(int64_t needed) const { return known && needed > 0 && static_cast<uint64_t>(needed) > bytes; }
};

// The free space for the caller on the volume that holds the existing folder
// `folder`, asked through the platform seam (GetDiskFreeSpaceExW).
FreeSpace FreeSpaceOf(const std::wstring& folder);

// A size as a person reads it: "512 KB", "12.5 MB", "3.2 GB" (1 KB = 1,024 bytes),
// with one decimal from MB on. `roundUp` rounds the last digit up (a size that is
// needed), else down (a size that is free), so that a refused run never shows a
// need that looks smaller than the room.
std::wstring SizeText(uint64_t bytes, bool roundUp);

// The message shown when a run's outputs do not fit: the need, the free space, and
// a request for a folder on another drive.
std::wstring FreeSpaceText(int64_t needed, uint64_t free);

}  // namespace os
