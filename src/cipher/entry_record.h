// Checking one stored file or folder record of a container before any of it is
// used. A container may be damaged or made by someone else, so every length, size
// and name in it is checked against what the format can hold and against what is
// left of the container, and the stored path is cut down to a part that can only
// name a plain file or folder below the destination.
//
// Reading a record takes two steps, because the strings are read from the file
// between them:
//   1. CheckEntryHeader on the deciphered 69 bytes: the lengths of the two strings
//      and the content size. Only a record that passes has its strings read; each
//      fits in a buffer of kStoredNameBufferBytes, so nothing is ever allocated at a
//      size taken from the container.
//   2. ConfineStoredNames (or ConfineStoredPath on strings already in UTF-16) on the
//      deciphered path and base strings: the relative part the output may be
//      written to, or why there is none.
// Both are pure functions of their arguments.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "cipher/container_records.h"
#include "cipher/record_codec.h"

namespace cipher {

// Longest stored path or base string: 259 characters; as narrow text at most 259
// bytes, as wide text 259 UTF-16 units, 518 bytes.
inline constexpr uint32_t kMaxStoredNameCharacters = 259;
inline constexpr uint32_t kMaxNarrowNameBytes = kMaxStoredNameCharacters;
inline constexpr uint32_t kMaxWideNameBytes = 2 * kMaxStoredNameCharacters;

// A buffer of this many bytes holds any string that CheckEntryHeader lets through,
// with a wide terminator.
inline constexpr std::size_t kStoredNameBufferBytes = kMaxWideNameBytes + 2;

// Longest relative part of an output path that is accepted, in UTF-16 units.
inline constexpr std::size_t kMaxRelativePathCharacters = 259;

// Which part of a container the record comes from: the file records first, then,
// in a gathered container, the folder records.
enum class RecordKind { File, Folder };

// Why a record is refused. What a refusal costs depends on where it is found:
// - CheckEntryHeader: the lengths and sizes that lead to the next record cannot be
//   trusted, so the reader no longer knows where that record starts; the reading of
//   the container ends there.
// - ConfineStoredNames, ConfineStoredPath: the header has passed, so the record's
//   extent is known; only this record is not restored. The reader moves past its
//   content and goes on with the next record.
enum class RecordRefusal {
    None,
    // Found by CheckEntryHeader.
    UnknownNameForm,       // WideNames is neither 0 (narrow) nor 1 (wide)
    PathTooLong,           // PathBytes beyond 259 narrow bytes or 518 wide bytes
    BaseTooLong,           // the same for BaseBytes
    OddWideLength,         // a wide string with an odd number of bytes
    NamesBeyondContainer,  // the two strings reach past the end of the container
    NegativeSize,          // a file record's content size below 0
    SizeBeyondContainer,   // a file record's content reaches past the end of the container
    FolderWithContent,     // a folder record whose size is not 0
    // Found by ConfineStoredNames and ConfineStoredPath.
    UnconvertibleName,     // narrow bytes that the code page conversion refused
    UnknownContainerKind,  // the container kind is neither 'Y' nor 'N'
    EmptyRelativePath,     // nothing left to name (a path no longer than the base + 1)
    RelativePathTooLong,   // a relative part of more than 259 characters
    UncPath,               // starts with two backslashes ("\\server", "\\?\")
    RootedPath,            // starts with one backslash
    DriveQualified,        // starts with a drive letter and a colon ("C:x", "C:\x")
    Colon,                 // any other colon, which would name a stream of a file
    ForwardSlash,          // a second separator that the checks below would not see
    ControlCharacter,      // a character below 0x20
    ReservedCharacter,     // one of < > " | ? *
    EmptyComponent,        // two backslashes in a row, or a trailing backslash
    DotComponent,          // a component "." or ".."
    TrailingDotOrSpace,    // a component ending in '.' or ' ', which Windows strips
    DeviceName,            // CON PRN AUX NUL COM1-9 LPT1-9, in any case, with any extension
};

// A short stable name of `refusal` ("PathTooLong"), for tests and diagnostics; the
// job writes its own text for the user.
const char* RefusalName(RecordRefusal refusal);

// The verdict on a deciphered entry header.
struct EntryHeaderCheck {
    EntryHeader header{};                         // the decoded fields, whatever the verdict
    RecordRefusal refusal = RecordRefusal::None;  // None: read the strings and go on
};

// Decodes the deciphered 69 bytes of an entry header and checks them for a record of
// `kind`. `bytesLeftInContainer` is the number of container bytes that follow the
// entry header (a negative value counts as 0). Refused, in this order: WideNames
// other than 0 or 1; a path or base length beyond kMaxNarrowNameBytes (narrow) or
// kMaxWideNameBytes (wide); an odd wide length; strings longer than what is left; for
// a file a negative size or one larger than what is left after the strings; for a
// folder any size but 0.
EntryHeaderCheck CheckEntryHeader(const uint8_t (&bytes)[kEntryHeaderBytes], RecordKind kind,
                                  int64_t bytesLeftInContainer);

// Converts stored narrow bytes to UTF-16 into `wide`; false when they cannot be
// converted. The Windows caller converts through code page 932, whatever the system's
// ANSI code page; a portable caller or a test may pass any conversion.
using NarrowToUtf16 = bool (*)(std::span<const uint8_t> narrow, std::u16string& wide);

// A stored string as UTF-16: wide bytes are read as UTF-16LE, narrow bytes are passed
// to `narrowToUtf16`. Returns None, or OddWideLength for wide bytes of odd count, or
// UnconvertibleName when the conversion fails or none is given.
RecordRefusal StoredNameToUtf16(std::span<const uint8_t> stored, bool wide, NarrowToUtf16 narrowToUtf16,
                                std::u16string& text);

// Where a record may be written, below the destination.
struct ConfinedPath {
    std::u16string relative;  // backslash-separated; empty when refused
    RecordRefusal refusal = RecordRefusal::None;
};

// The relative part of stored path `path` under container kind `containerKind`, or
// why there is none.
// - 'Y' (gathered): one trailing backslash is removed from `base`; the relative part
//   is `path` without its first (length of base) + 1 characters. This is the rule
//   the stored containers were written for: `path` is not required to begin with
//   `base`, the rest is checked instead.
// - 'N' (single file): the relative part is the final name of `path`, after its last
//   backslash.
// The relative part is then refused when it is empty, longer than
// kMaxRelativePathCharacters, UNC, rooted or drive-qualified, holds a colon, a forward
// slash, a control character or one of < > " | ? *, or has a component that is empty,
// "." or "..", ends in a dot or a space, or is a device name.
ConfinedPath ConfineStoredPath(std::u16string_view path, std::u16string_view base, char containerKind);

// Step 2 on the deciphered stored strings of a record whose header passed
// CheckEntryHeader: both strings to UTF-16 (StoredNameToUtf16), then
// ConfineStoredPath.
ConfinedPath ConfineStoredNames(bool wideNames, std::span<const uint8_t> path, std::span<const uint8_t> base,
                                char containerKind, NarrowToUtf16 narrowToUtf16);

}  // namespace cipher
