// The second stage of a decryption: every stored file of a container whose key is
// proven, restored below the destination, then (gathered containers) every stored
// folder. Keeps the progress dialog and the result log up to date, lets the user
// stop between files, and decides which failures cost one entry and which end the
// container.
#pragma once

#include <windows.h>

#include <string>

#include "decrypt/container_reading.h"

namespace decrypt {

// Reads from `container` (positioned just after its header) and restores into
// `destination` (no trailing backslash). Returns 0 at the end of the container,
// 535 when the user stopped, 856 when a file record ended the container, 1096 when a
// folder record did. A sealed container found changed or damaged (a chunk that did
// not verify, chunks cut, moved or added to) ends with its Error line and 0: the run
// goes on with the next container. Closes the container on every way out. `owner`
// owns the cancel question.
//
// The records are read until the data ends, whatever the header's count says, and
// nothing is allocated by that count. Files restored before a failure stay; the
// failing record's own output is deleted.
int RestoreEntries(HWND owner, ContainerReading& container, const std::wstring& destination);

}  // namespace decrypt
