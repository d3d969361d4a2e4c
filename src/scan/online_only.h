// Files a sync client keeps online only (offline, recall on open or on data access):
// reading them makes the client download their data first. The scan counts them, so
// that the run can say how many and how large before anything is downloaded.
#pragma once

#include <windows.h>

#include <cstdint>

namespace scan {

struct OnlineOnlyFiles {
    int count = 0;
    int64_t bytes = 0;
};

// True when `attributes` (as the system reports them, not as a container stores
// them) say that the file's data must first be fetched from elsewhere.
bool IsOnlineOnly(DWORD attributes);

// The online-only files the last scan found, and the start of a new count.
OnlineOnlyFiles FoundOnlineOnly();
void ForgetOnlineOnly();

// Counts a file of `size` bytes whose attributes are `attributes` when it is online
// only. Called by the scan for every file entry it fills.
void NoteIfOnlineOnly(DWORD attributes, int64_t size);

}  // namespace scan
