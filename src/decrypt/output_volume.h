// The volume a restored file or folder lands on, and whether its stored compression
// and file-system encryption can be given back there.
#pragma once

#include <windows.h>

#include <string>

#include "dialogs/files/file_services.h"

namespace decrypt {

// Queries the volume of the drive root of `outputPath` (its drive part and a
// backslash). False with the system's code in the last error.
bool QueryOutputVolume(const std::wstring& outputPath, files::VolumeInfo* volume);

// The stored attributes ask for compression (0x800), the volume's file system is
// NTFS (its name upper-cased in ASCII letters holds "NTFS") and it compresses single
// files (0x10).
bool WantsCompression(DWORD storedAttributes, const files::VolumeInfo& volume);

// The stored attributes ask for file-system encryption (0x4000) and the volume
// supports it (0x20000).
bool WantsEncryption(DWORD storedAttributes, const files::VolumeInfo& volume);

}  // namespace decrypt
