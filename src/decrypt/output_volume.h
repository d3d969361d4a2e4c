// The volume a restored file or folder lands on, and whether its stored compression
// and file-system encryption can be given back there.
#pragma once

#include <windows.h>

#include <string>

#include "os/file_services.h"

namespace decrypt {

// Queries the volume that holds `outputPath`: the root the system names for it
// (os::VolumeRootOf), which for a network path is the root of its share, not of
// the current drive. False with the system's code in the last error.
bool QueryOutputVolume(const std::wstring& outputPath, os::VolumeInfo* volume);

// The volumes of one container's outputs. Every record asks for the volume of its
// output, and almost all of them land on the same volume: the answer is kept for
// the rest of the container for every output with the same drive or share
// (os::LexicalRootOf), so that the system is asked once per drive or share
// instead of once per file (which costs more than restoring a small file). The
// first output of a drive or share decides its volume, so a volume mounted in a
// folder below the destination is not told apart. A failed query is not kept; the
// next record asks again.
class OutputVolumes {
public:
    // QueryOutputVolume, answered from the kept answer when `outputPath` has the
    // same drive or share as the last successful query.
    bool Query(const std::wstring& outputPath, os::VolumeInfo* volume);
    // Drops the kept answer: an output could not be created, and the drive may have
    // gone (a medium taken out), which the next record's query then finds.
    void Forget() { m_kept = false; }

private:
    bool m_kept = false;
    std::wstring m_root;  // drive or share of m_volume while m_kept
    os::VolumeInfo m_volume;
};

// The stored attributes ask for compression (0x800), the volume's file system is
// NTFS (its name upper-cased in ASCII letters holds "NTFS") and it compresses single
// files (0x10).
bool WantsCompression(DWORD storedAttributes, const os::VolumeInfo& volume);

// The stored attributes ask for file-system encryption (0x4000) and the volume
// supports it (0x20000).
bool WantsEncryption(DWORD storedAttributes, const os::VolumeInfo& volume);

}  // namespace decrypt
