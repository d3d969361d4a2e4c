/*
 * Writes and reads the Base64 key check text held in a fixed 24-byte field. Writing goes through
 * the shared Base64 encoder. Decoding is done here, group by group, with its own rules for
 * padding, zero bytes and trailing bytes. KeyMatchesCheckText compares a key with the decoded
 * text, and decodes a second time without removing trailing bytes only when the key itself ends in
 * one of the removed bytes.
 */
#include "cipher/key_check_text.h"

#include <cstring>

#include "cipher/base64.h"

namespace cipher {
namespace {

constexpr std::size_t kGroupLength = 4;

uint32_t CharacterValue(char character)
{
    const auto byte = static_cast<unsigned char>(character);
    if (byte >= 'A' && byte <= 'Z') return byte - 'A';
    if (byte >= 'a' && byte <= 'z') return byte - 'a' + 26;
    if (byte >= '0' && byte <= '9') return byte - '0' + 52;
    if (byte == '+') return 62;
    if (byte == '/') return 63;
    if (byte == '=') return 0;
    return 255;
}

bool IsStrippedTrailingByte(uint8_t byte)
{
    return byte == 0x0F || byte == 0xF0 || byte == 0xFF;
}

std::size_t TextLengthInField(const char (&field)[kKeyCheckFieldSize])
{
    std::size_t length = 0;
    while (length < kKeyCheckFieldSize && field[length] != '\0') ++length;
    return length;
}

// The group decoding without the final removal of trailing bytes.
std::size_t DecodeGroups(const char (&field)[kKeyCheckFieldSize], uint8_t (&decoded)[kMaxCheckableKeyBytes])
{
    const std::size_t textLength = TextLengthInField(field);
    std::size_t count = 0;
    // A short last group reads the NUL bytes that follow the text, still inside the field.
    for (std::size_t start = 0; start < textLength; start += kGroupLength) {
        uint32_t accumulator = 0;
        for (std::size_t k = 0; k < kGroupLength; ++k) {
            accumulator |= CharacterValue(field[start + k]);
            if (k + 1 < kGroupLength) accumulator <<= 6;
        }
        const uint8_t bytes[3] = {uint8_t(accumulator >> 16), uint8_t(accumulator >> 8), uint8_t(accumulator)};
        for (uint8_t byte : bytes) {
            // '=' counts as 0, so a zero byte ends the group's output. "QQ==" builds 0x410000,
            // giving 0x41, 0x00, 0x00, and only 0x41 is kept.
            if (byte == 0) break;
            decoded[count++] = byte;
        }
    }
    return count;
}

bool SameBytes(const uint8_t* decoded, std::size_t decodedLength, const char* keyText, std::size_t keyLength)
{
    return decodedLength == keyLength && std::memcmp(decoded, keyText, keyLength) == 0;
}

}  // namespace

bool WriteKeyCheckText(const char* keyText, char (&field)[kKeyCheckFieldSize])
{
    std::memset(field, 0, sizeof field);
    if (keyText == nullptr) return false;
    const std::size_t keyLength = std::strlen(keyText);
    if (keyLength > kMaxCheckableKeyBytes) return false;

    char text[kKeyCheckFieldSize + 1];
    Base64Encode(keyText, keyLength, text, sizeof text);
    // A text of 24 characters fills the field; its terminator is not stored.
    std::memcpy(field, text, Base64EncodedLength(keyLength));
    return true;
}

std::size_t DecodeKeyCheckText(const char (&field)[kKeyCheckFieldSize], uint8_t (&decoded)[kMaxCheckableKeyBytes])
{
    std::size_t count = DecodeGroups(field, decoded);
    while (count > 0 && IsStrippedTrailingByte(decoded[count - 1])) --count;
    return count;
}

bool KeyMatchesCheckText(const char (&field)[kKeyCheckFieldSize], const char* keyText)
{
    if (keyText == nullptr) return false;
    const std::size_t keyLength = std::strlen(keyText);
    uint8_t decoded[kMaxCheckableKeyBytes];

    // The first comparison uses the decoding that removes trailing bytes, which every key that
    // does not end in such a byte relies on.
    if (SameBytes(decoded, DecodeKeyCheckText(field, decoded), keyText, keyLength)) return true;
    const bool endsInStrippedByte =
        keyLength > 0 && IsStrippedTrailingByte(static_cast<uint8_t>(keyText[keyLength - 1]));
    // `decoded` is reused, and the second decoding overwrites the first.
    return endsInStrippedByte && SameBytes(decoded, DecodeGroups(field, decoded), keyText, keyLength);
}

}  // namespace cipher
