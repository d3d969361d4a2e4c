#include "cipher/container_header.h"

#include <bit>
#include <cstring>

#include "cipher/buffer_cipher.h"
#include "cipher/header_key.h"
#include "cipher/key_check_text.h"

namespace cipher {

// The records' integers are stored as the machine holds them; the format is little-endian.
static_assert(std::endian::native == std::endian::little);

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
    std::memset(&header, 0, sizeof header);
    if (!IsHeaderKey(headerKey) || !IsKnownKind(kind)) return false;
    if (!WriteKeyCheckText(currentKey, header.KeyCheckText)) return false;

    std::memcpy(header.HeaderKeyText, headerKey, kHeaderKeyLength);
    header.Kind = kind;
    header.FileCount = fileCount;
    header.ByteTotal = byteTotal;
    return true;
}

void EncipherContainerHeader(ContainerHeader& header, const char* headerKey)
{
    EncipherBuffer(&header, sizeof header, headerKey);
}

HeaderCheck ReadContainerHeader(const void* bytes, std::size_t byteCount, const char* headerKey,
                                ContainerHeader& header)
{
    std::memset(&header, 0, sizeof header);
    if (bytes == nullptr || byteCount < sizeof header) return HeaderCheck::TooShort;

    std::memcpy(&header, bytes, sizeof header);
    DecipherBuffer(&header, sizeof header, headerKey);
    return IsKnownKind(header.Kind) ? HeaderCheck::Container : HeaderCheck::UnknownKind;
}

bool KeyMatchesHeader(const ContainerHeader& header, const char* keyText)
{
    return KeyMatchesCheckText(header.KeyCheckText, keyText);
}

}  // namespace cipher
