// Writing and recognising the 49-byte header at the start of every container.
#pragma once

#include <cstddef>
#include <cstdint>

#include "cipher/container_records.h"
#include "cipher/record_codec.h"

namespace cipher {

// What a reader learns from the first bytes of a file.
enum class HeaderCheck {
    Container,    // deciphered under the header key, the kind byte is 'Y' or 'N'
    TooShort,     // fewer than 49 bytes: not a container
    UnknownKind,  // not a container of this system, or one written under another header key
};

// Fills `header` in plain form: the key check text of `currentKey`, the 8 characters
// of `headerKey` and 4 NUL bytes, `kind` ('Y' gathered, 'N' single-file), the file count
// and the byte total. Returns false, leaving `header` all zero, when a key is missing,
// `currentKey` is too long for the check text, `headerKey` does not hold 8 characters or
// `kind` is neither 'Y' nor 'N': such a header could not be read back.
bool BuildContainerHeader(const char* currentKey, const char* headerKey, char kind, int32_t fileCount,
                          int64_t byteTotal, ContainerHeader& header);

// The stored form of `header`: its 49 bytes enciphered in one span under `headerKey`.
void EncipherContainerHeader(const ContainerHeader& header, const char* headerKey,
                             uint8_t (&bytes)[kContainerHeaderBytes]);

// Recognises a container from the `byteCount` bytes read from the start of a file: the
// first 49 are deciphered under `headerKey` and decoded into `header`, and the kind
// byte is checked.
// The header key text inside the header is not examined. With fewer than 49 bytes
// `header` is left all zero.
HeaderCheck ReadContainerHeader(const void* bytes, std::size_t byteCount, const char* headerKey,
                                ContainerHeader& header);

// True when `keyText` is the key whose check text the deciphered `header` carries.
bool KeyMatchesHeader(const ContainerHeader& header, const char* keyText);

}  // namespace cipher
