/*
 * Builds the pieces of a record for writing. ComposeStoredNames picks one form for both names,
 * code page 932 or UTF-16LE. MakeEntryHeader records that choice and the byte lengths, and wraps a
 * stat block built from the source facts. DriveNumberOf gives a drive index from a path's letter.
 */
#include "cipher/stored_entry.h"

#include "cipher/code_page_932.h"
#include "cipher/entry_record.h"

namespace cipher {

namespace {

// A lone low unit, a high unit at the end, or a high unit not followed by a low one counts as
// broken. A valid pair skips its low unit: D83D DE00 passes, while D83D 0041 fails.
bool HasBrokenSurrogate(std::u16string_view text)
{
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char16_t unit = text[at];
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            if (at + 1 == text.size() || text[at + 1] < 0xDC00 || text[at + 1] > 0xDFFF) return true;
            ++at;
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            return true;
        }
    }
    return false;
}

// Writes the low byte first for each unit: u'A' (0x0041) gives 41 00.
std::string Utf16Le(std::u16string_view text)
{
    std::string bytes;
    bytes.reserve(text.size() * 2);
    for (const char16_t unit : text) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return bytes;
}

}  // namespace

NameComposition ComposeStoredNames(std::u16string_view path, std::u16string_view base, StoredNames& names)
{
    // Reset first, so every failure leaves empty narrow names.
    names = StoredNames{};
    if (HasBrokenSurrogate(path) || HasBrokenSurrogate(base)) return NameComposition::BadSurrogate;
    std::string narrowPath;
    std::string narrowBase;
    // Narrow only when both names convert and both fit; if either fails, both go wide so the two
    // forms match.
    if (Utf16ToCp932(path, narrowPath) && Utf16ToCp932(base, narrowBase) && narrowPath.size() <= kMaxNarrowNameBytes &&
        narrowBase.size() <= kMaxNarrowNameBytes) {
        names.path = std::move(narrowPath);
        names.base = std::move(narrowBase);
        return NameComposition::Composed;
    }
    // The wide limit counts UTF-16 units, not bytes: a name of 300 code-page bytes but 200 units
    // is stored wide.
    if (path.size() > kMaxStoredNameCharacters || base.size() > kMaxStoredNameCharacters) {
        return NameComposition::TooLong;
    }
    names.wide = true;
    names.path = Utf16Le(path);
    names.base = Utf16Le(base);
    return NameComposition::Composed;
}

StatBlock MakeStatBlock(const SourceFacts& facts)
{
    StatBlock stat{};
    stat.Device = facts.driveNumber;
    stat.DeviceAgain = facts.driveNumber;
    if (facts.folder) {
        stat.Mode = 0x41FF;
    } else {
        // The read-only attribute alone picks between the two file modes.
        stat.Mode = (facts.attributes & kAttributeReadOnly) ? 0x8124 : 0x81B6;
    }
    stat.LinkCount = 1;
    // A folder's size is 0 whatever facts.size holds.
    stat.Size = facts.folder ? 0 : facts.size;
    stat.AccessTime = facts.accessTime;
    stat.WriteTime = facts.writeTime;
    stat.CreationTime = facts.creationTime;
    return stat;
}

EntryHeader MakeEntryHeader(const StoredNames& names, const SourceFacts& facts)
{
    EntryHeader header{};
    header.WideNames = names.wide ? 1 : 0;
    header.PathBytes = static_cast<uint32_t>(names.path.size());
    header.BaseBytes = static_cast<uint32_t>(names.base.size());
    // The folder bit is added for a folder even when the caller's attributes lacked it.
    header.Attributes = facts.folder ? (facts.attributes | kAttributeFolder) : facts.attributes;
    header.Stat = MakeStatBlock(facts);
    return header;
}

uint32_t DriveNumberOf(std::u16string_view path)
{
    // For example, "c:\x" gives 2; a path without a colon or with a non-ASCII letter gives 0, the
    // same as A:.
    if (path.size() < 2 || path[1] != u':') return 0;
    const char16_t letter = path[0];
    if (letter >= u'A' && letter <= u'Z') return letter - u'A';
    if (letter >= u'a' && letter <= u'z') return letter - u'a';
    return 0;
}

}  // namespace cipher
