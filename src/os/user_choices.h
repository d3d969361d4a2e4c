// Choices a user made in the program's dialogs that the next run offers again, kept for
// that user in HKEY_CURRENT_USER\Software\Vornakel (one DWORD value per choice). A choice
// that cannot be read (never made, the registry refuses, a value of another type) reads
// as its default; one that cannot be written is simply not remembered, since the run
// itself does not depend on it.
#pragma once

namespace os {

// The encryption-key dialog's box for the sealed format (".smkx"): value "SealedFormat",
// 1 ticked, 0 not. Off when nothing usable is stored.
bool SealedFormatChosen();

// Stores the box's state for the next run. False when the registry refused the write.
bool RememberSealedFormatChoice(bool sealed);

}  // namespace os
