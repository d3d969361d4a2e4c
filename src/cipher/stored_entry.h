// Composing the record of one file or folder for writing: the stored path and base
// strings in the form the readers expect, and the 69-byte entry header around them.
// Portable: the caller supplies the names as UTF-16 and the facts of the source as
// numbers, whatever platform they came from.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "cipher/container_records.h"

namespace cipher {

// Windows attribute bits that a record carries.
inline constexpr uint32_t kAttributeReadOnly = 0x1;
inline constexpr uint32_t kAttributeHidden = 0x2;
inline constexpr uint32_t kAttributeSystem = 0x4;
inline constexpr uint32_t kAttributeFolder = 0x10;
inline constexpr uint32_t kAttributeArchive = 0x20;
inline constexpr uint32_t kAttributeCompressed = 0x800;
inline constexpr uint32_t kAttributeEncrypted = 0x4000;

// The path and base strings of a record as they are stored (before enciphering).
struct StoredNames {
    bool wide = false;  // true: both strings are UTF-16LE; false: both are code page 932
    std::string path;
    std::string base;
};

// Why names could not be composed.
enum class NameComposition {
    Composed,
    TooLong,       // more than 259 characters (or, narrow, 259 bytes and wide no shorter)
    BadSurrogate,  // a UTF-16 unit sequence that is no text
};

// Stores `path` and `base` narrow when both have an exact code page 932 form that
// fits 259 bytes; otherwise both wide (UTF-16LE), which holds any name of at most 259
// UTF-16 units. Readers take the two strings in one form, as the program writes them.
NameComposition ComposeStoredNames(std::u16string_view path, std::u16string_view base, StoredNames& names);

// What a writer knows of its source.
struct SourceFacts {
    bool folder = false;
    uint32_t attributes = 0;  // Windows attribute bits (0x10 for a folder)
    int64_t size = 0;         // content bytes; 0 for a folder
    int64_t accessTime = 0;   // seconds since 1970-01-01 00:00:00 UTC
    int64_t writeTime = 0;
    int64_t creationTime = 0;
    uint32_t driveNumber = 0;  // 0 for A:, 2 for C:, 25 for Z:
};

// The status block as the run-time library fills it for such a source: mode 0x41FF for
// a folder, 0x81B6 for a writable file and 0x8124 for a read-only one, link count 1,
// the drive number twice, the size and the three times.
StatBlock MakeStatBlock(const SourceFacts& facts);

// The entry header of a record with `names` and `facts`.
EntryHeader MakeEntryHeader(const StoredNames& names, const SourceFacts& facts);

// Drive number of a stored path beginning with a drive letter and a colon ("C:" gives
// 2, either letter case); 0 otherwise.
uint32_t DriveNumberOf(std::u16string_view path);

}  // namespace cipher
