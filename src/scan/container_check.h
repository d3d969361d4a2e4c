// Telling containers from plain files, and checking a container's header.
#pragma once

#include <cstdint>

namespace scan {

// True when the extension of `path` (from the last dot of its name) holds "SMK" in
// any letter case. Only the ASCII letters a-z are upper-cased, as the run-time
// library does in its default locale, so full-width letters never count.
bool HasContainerExtension(const wchar_t* path);

enum class HeaderCheckResult {
    Valid,  // a header of this system; its file count is reported
    OpenFailed,
    ReadFailed,
    TooShort,     // fewer than 49 bytes
    UnknownKind,  // the deciphered kind byte is neither 'Y' nor 'N'
};

// Reads the first 49 bytes of the file at `path`, deciphers them under `headerKey`
// and checks the kind byte. On Valid, `fileCount` receives the header's file count.
// The file is closed again on every way out.
HeaderCheckResult CheckContainerHeader(const wchar_t* path, const char* headerKey, int32_t* fileCount);

}  // namespace scan
