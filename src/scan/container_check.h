// Telling containers from plain files, and checking a container's header. Both formats
// are recognised: ".smk" by its deciphered kind byte, the sealed format (".smkx") by
// its magic and the fields a reader takes (cipher/sealed_header.h).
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
    TooShort,     // fewer than 49 bytes (a sealed header: fewer than 80)
    UnknownKind,  // the deciphered kind byte is neither 'Y' nor 'N'; or a sealed header
                  // of a version, key derivation or parameters this program does not take
};

// Reads the first bytes of the file at `path`. A sealed header (told by its magic) is
// checked field by field; its file count is inside the sealed stream and cannot be
// known without the passphrase, so `fileCount` receives 0 for it: the decryption adds
// the count when the container opens. Any other file is taken as ".smk": its first 49
// bytes are deciphered under `headerKey`, the kind byte checked, and on Valid
// `fileCount` receives the header's file count. The file is closed again on every way
// out.
HeaderCheckResult CheckContainerHeader(const wchar_t* path, const char* headerKey, int32_t* fileCount);

}  // namespace scan
