#include "container_reading.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "cipher/container_header.h"
#include "cipher/entry_record.h"
#include "cipher/key_check_text.h"
#include "cipher/record_codec.h"

namespace fuzz {
namespace {

// A record count beyond this ends the pass: the checks are the same for every record.
constexpr int kMaxRecords = 64;

[[noreturn]] void BrokenPromise(const char* what)
{
    std::fprintf(stderr, "broken promise: %s\n", what);
    std::abort();
}

void Expect(bool holds, const char* what)
{
    if (!holds) BrokenPromise(what);
}

// A strict double-byte code page in the shape of code page 932: ASCII, half-width
// katakana 0xA1-0xDF, and lead bytes 0x81-0x9F/0xE0-0xFC with a trail byte
// 0x40-0xFC other than 0x7F (mapped into the private use area). Anything else is
// refused, as the Windows conversion refuses invalid sequences.
bool DoubleByteToUtf16(std::span<const uint8_t> narrow, std::u16string& wide)
{
    for (std::size_t k = 0; k < narrow.size(); ++k) {
        const uint8_t byte = narrow[k];
        if (byte < 0x80) {
            wide.push_back(char16_t(byte));
        } else if (byte >= 0xA1 && byte <= 0xDF) {
            wide.push_back(char16_t(0xFF61 + (byte - 0xA1)));
        } else if ((byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC)) {
            if (k + 1 >= narrow.size()) return false;
            const uint8_t trail = narrow[++k];
            if (trail < 0x40 || trail > 0xFC || trail == 0x7F) return false;
            wide.push_back(char16_t(0xE000 + ((byte << 8 | trail) & 0x0FFF)));
        } else {
            return false;
        }
    }
    return true;
}

bool IsDotComponent(std::u16string_view component)
{
    return component == u"." || component == u"..";
}

// What entry_record.h promises about an accepted relative part: it can only name a
// plain file or folder below the destination.
void CheckConfined(const cipher::ConfinedPath& confined)
{
    if (confined.refusal != cipher::RecordRefusal::None) {
        Expect(confined.relative.empty(), "a refused path carries no relative part");
        return;
    }
    const std::u16string& relative = confined.relative;
    Expect(!relative.empty(), "accepted relative part is not empty");
    Expect(relative.size() <= cipher::kMaxRelativePathCharacters, "accepted relative part fits");
    Expect(relative.front() != u'\\' && relative.back() != u'\\',
           "accepted path neither rooted nor ends in a separator");
    for (char16_t c : relative) {
        Expect(c >= 0x20 && c != u':' && c != u'/', "accepted path has no colon, slash or control character");
    }
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = relative.find(u'\\', start);
        const std::u16string_view component = std::u16string_view(relative).substr(start, end - start);
        Expect(!component.empty() && !IsDotComponent(component), "accepted components are names");
        Expect(component.back() != u'.' && component.back() != u' ', "accepted components keep their last character");
        if (end == std::u16string::npos) break;
        start = end + 1;
    }
}

// `key` is NUL-terminated, as every typed key is.
void ReadKeyCheck(const cipher::ContainerHeader& plain, const cipher::ContainerHeader& stored, const char* key)
{
    uint8_t decoded[cipher::kMaxCheckableKeyBytes];
    const std::size_t count = cipher::DecodeKeyCheckText(plain.KeyCheckText, decoded);
    Expect(count <= cipher::kMaxCheckableKeyBytes, "decoded check text fits its buffer");
    cipher::KeyMatchesHeader(stored, key);

    const bool matches = cipher::KeyMatchesCheckText(plain.KeyCheckText, key);
    // A key that writes this very check text must match it.
    char written[cipher::kKeyCheckFieldSize];
    if (cipher::WriteKeyCheckText(key, written) && std::strlen(key) > 0) {
        Expect(cipher::KeyMatchesCheckText(written, key), "a key matches its own check text");
        if (std::memcmp(written, plain.KeyCheckText, sizeof written) == 0) {
            Expect(matches, "a key matches a check text equal to its own");
        }
    }
}

// Checks the records that follow the 49-byte header; the plain kind and file count
// decide where folder records begin, as they do for a reader.
void ReadRecords(const cipher::ContainerHeader& plain, const uint8_t* data, std::size_t size)
{
    std::size_t offset = cipher::kContainerHeaderBytes;
    for (int record = 0; record < kMaxRecords && size - offset >= cipher::kEntryHeaderBytes; ++record) {
        const cipher::RecordKind kind = plain.Kind == cipher::kGatheredKind && record >= plain.FileCount
                                            ? cipher::RecordKind::Folder
                                            : cipher::RecordKind::File;
        uint8_t headerBytes[cipher::kEntryHeaderBytes];
        std::memcpy(headerBytes, data + offset, sizeof headerBytes);
        offset += sizeof headerBytes;
        const int64_t left = int64_t(size - offset);
        const cipher::EntryHeaderCheck check = cipher::CheckEntryHeader(headerBytes, kind, left);
        if (check.refusal != cipher::RecordRefusal::None) return;

        // Promise: an accepted record's strings fit the fixed buffer and the container.
        const cipher::EntryHeader& header = check.header;
        Expect(header.PathBytes + 2 <= cipher::kStoredNameBufferBytes, "path fits the name buffer");
        Expect(header.BaseBytes + 2 <= cipher::kStoredNameBufferBytes, "base fits the name buffer");
        Expect(int64_t(header.PathBytes) + header.BaseBytes + header.Stat.Size <= left, "record inside the container");
        Expect(kind == cipher::RecordKind::File || header.Stat.Size == 0, "a folder record has no content");
        Expect(header.Stat.Size >= 0, "content size not negative");

        uint8_t path[cipher::kStoredNameBufferBytes];
        uint8_t base[cipher::kStoredNameBufferBytes];
        std::memcpy(path, data + offset, header.PathBytes);
        std::memcpy(base, data + offset + header.PathBytes, header.BaseBytes);
        offset += header.PathBytes + header.BaseBytes;
        const cipher::ConfinedPath confined =
            cipher::ConfineStoredNames(header.WideNames == 1, std::span<const uint8_t>(path, header.PathBytes),
                                       std::span<const uint8_t>(base, header.BaseBytes), plain.Kind, DoubleByteToUtf16);
        CheckConfined(confined);
        if (confined.refusal != cipher::RecordRefusal::None) return;
        offset += std::size_t(header.Stat.Size);
    }
}

}  // namespace

void ReadContainerBytes(const uint8_t* data, std::size_t size)
{
    cipher::ContainerHeader stored{};
    const cipher::HeaderCheck recognised = cipher::ReadContainerHeader(data, size, "VornaKey", stored);
    Expect((recognised == cipher::HeaderCheck::TooShort) == (size < cipher::kContainerHeaderBytes),
           "a header is too short exactly when fewer than 49 bytes are given");
    if (size < cipher::kContainerHeaderBytes) return;

    uint8_t headerBytes[cipher::kContainerHeaderBytes];
    std::memcpy(headerBytes, data, sizeof headerBytes);
    const cipher::ContainerHeader plain = cipher::DecodeContainerHeader(headerBytes);
    // The key typed by the user: the bytes of the header key field, terminated.
    char key[sizeof plain.HeaderKeyText + 1] = {};
    std::memcpy(key, plain.HeaderKeyText, sizeof plain.HeaderKeyText);
    ReadKeyCheck(plain, stored, key);
    ReadRecords(plain, data, size);
}

}  // namespace fuzz
