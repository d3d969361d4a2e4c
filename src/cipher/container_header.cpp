/*
 * The plain header is built, then enciphered as one span under the header key. On reading, the
 * same 49 bytes are deciphered as one span, since the buffer cipher needs the same division both
 * ways. Only the kind byte decides whether a file is a container; the key check text is compared
 * later, by KeyMatchesHeader.
 */
#include "cipher/container_header.h"

#include <cstring>

#include "cipher/buffer_cipher.h"
#include "cipher/header_key.h"
#include "cipher/key_check_text.h"

namespace cipher {

namespace {

bool IsKnownKind(char kind)
{
    return kind == kGatheredKind || kind == kSingleFileKind;
}

bool IsHeaderKey(const char* headerKey)
{
    return headerKey != nullptr && std::strlen(headerKey) == kHeaderKeyLength;
}

}  // namespace

bool BuildContainerHeader(const char* currentKey, const char* headerKey, char kind, int32_t fileCount,
                          int64_t byteTotal, ContainerHeader& header)
{
    // Zeroed first, so a refused header is all zero and the 4 bytes after the header key text stay
    // NUL.
    std::memset(&header, 0, sizeof header);
    if (!IsHeaderKey(headerKey) || !IsKnownKind(kind)) return false;
    // Fails when the current key is missing or too long for the check text.
    if (!WriteKeyCheckText(currentKey, header.KeyCheckText)) return false;

    std::memcpy(header.HeaderKeyText, headerKey, kHeaderKeyLength);
    header.Kind = kind;
    header.FileCount = fileCount;
    header.ByteTotal = byteTotal;
    return true;
}

void EncipherContainerHeader(const ContainerHeader& header, const char* headerKey,
                             uint8_t (&bytes)[kContainerHeaderBytes])
{
    EncodeContainerHeader(header, bytes);
    EncipherBuffer(bytes, sizeof bytes, headerKey);
}

HeaderCheck ReadContainerHeader(const void* bytes, std::size_t byteCount, const char* headerKey,
                                ContainerHeader& header)
{
    header = ContainerHeader{};
    if (bytes == nullptr || byteCount < kContainerHeaderBytes) return HeaderCheck::TooShort;

    uint8_t plain[kContainerHeaderBytes];
    // Deciphered in a copy, so the caller's bytes stay as read; a longer input gives only its
    // first 49 bytes.
    std::memcpy(plain, bytes, sizeof plain);
    DecipherBuffer(plain, sizeof plain, headerKey);
    header = DecodeContainerHeader(plain);
    // The decoded header is kept even for UnknownKind.
    return IsKnownKind(header.Kind) ? HeaderCheck::Container : HeaderCheck::UnknownKind;
}

bool KeyMatchesHeader(const ContainerHeader& header, const char* keyText)
{
    return KeyMatchesCheckText(header.KeyCheckText, keyText);
}

}  // namespace cipher
