// The decryption job for one container: its opening lines, the key asked for and
// proven against the header, the destination (the container's own folder, or a
// folder the user picks for a gathered container), the write probe of that folder,
// and then the restoring of its entries.
#pragma once

#include <windows.h>

namespace decrypt {

// Restores the container at `containerPath` (a full path). Returns 0 when the
// container has been worked through (single entries may have failed or been skipped;
// the log says which) or one of the codes of decrypt_codes.h, which stop the run's
// remaining containers. `viewWindow` owns the folder browser; the message boxes
// belong to its top-level window.
//
// Reads and writes CurrentKey and SameKeyForAll (a key kept for all containers is
// tried first; a mismatch shows "復号キーが一致しません。" and asks again), reads
// GatherFolder, HeaderKey, TitleText and CaptionText, appends to ResultLog.
int DecryptContainer(HWND viewWindow, const wchar_t* containerPath);

}  // namespace decrypt
