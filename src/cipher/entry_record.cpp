/*
 * Implements the two record checks declared in entry_record.h as pure functions that return the
 * first refusal found. CheckEntryHeader decodes the header and runs CheckNameLengths, then
 * CheckExtent only when the lengths passed, so the extent arithmetic always works on bounded
 * lengths. ConfineStoredNames turns both stored strings into UTF-16 with StoredNameToUtf16 and
 * hands them to ConfineStoredPath. ConfineStoredPath cuts the relative part with RelativePart and
 * runs it through CheckStart, CheckCharacters and CheckComponents in that order. No helper keeps
 * state between calls.
 */
#include "cipher/entry_record.h"

#include <initializer_list>

#include "cipher/little_endian.h"

namespace cipher {

namespace {

constexpr char16_t kBackslash = u'\\';

// ---- Entry header ----

RecordRefusal CheckNameLengths(const EntryHeader& header)
{
    // The limit below depends on this field, so any value other than 0 or 1 is refused before a
    // limit is chosen.
    if (header.WideNames > 1) return RecordRefusal::UnknownNameForm;
    const bool wide = header.WideNames == 1;
    // For example, a wide header allows 518 bytes, so PathBytes 520 is PathTooLong; a narrow one
    // allows 259.
    const uint32_t limit = wide ? kMaxWideNameBytes : kMaxNarrowNameBytes;
    if (header.PathBytes > limit) return RecordRefusal::PathTooLong;
    if (header.BaseBytes > limit) return RecordRefusal::BaseTooLong;
    // The odd test comes after the length tests, so an over-long odd wide length reports
    // PathTooLong, not OddWideLength.
    if (wide && (header.PathBytes % 2 != 0 || header.BaseBytes % 2 != 0)) return RecordRefusal::OddWideLength;
    return RecordRefusal::None;
}

// The lengths are already bounded by CheckNameLengths, so their sum cannot overflow.
RecordRefusal CheckExtent(const EntryHeader& header, RecordKind kind, int64_t bytesLeft)
{
    // A negative count is clamped: bytesLeft -5 becomes 0, and then any non-empty names are
    // refused.
    const int64_t left = bytesLeft > 0 ? bytesLeft : 0;
    const int64_t names = int64_t(header.PathBytes) + int64_t(header.BaseBytes);
    if (names > left) return RecordRefusal::NamesBeyondContainer;
    const int64_t size = header.Stat.Size;
    // Folders are tested before the sign, so a folder of size -1 reports FolderWithContent and
    // never NegativeSize.
    if (kind == RecordKind::Folder) return size != 0 ? RecordRefusal::FolderWithContent : RecordRefusal::None;
    if (size < 0) return RecordRefusal::NegativeSize;
    // Here names <= left, so left - names is not negative. With 100 bytes left and 60 bytes of
    // names, a size of 40 passes and 41 is SizeBeyondContainer.
    if (size > left - names) return RecordRefusal::SizeBeyondContainer;
    return RecordRefusal::None;
}

// ---- Relative path ----

bool IsAsciiLetter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

char16_t UpperAscii(char16_t c)
{
    // Only ASCII a-z are folded; any other character is compared as it is, so accented or
    // full-width letters never match a device name.
    return c >= u'a' && c <= u'z' ? char16_t(c - u'a' + u'A') : c;
}

bool EqualsIgnoringAsciiCase(std::u16string_view text, std::u16string_view upper)
{
    // Only `text` is folded; `upper` must already be upper case, as every caller's literal is.
    if (text.size() != upper.size()) return false;
    for (std::size_t k = 0; k < text.size(); ++k) {
        if (UpperAscii(text[k]) != upper[k]) return false;
    }
    return true;
}

bool IsReservedCharacter(char16_t c)
{
    return c == u'<' || c == u'>' || c == u'"' || c == u'|' || c == u'?' || c == u'*';
}

// A port number of a COM or LPT device: 1-9, or the superscript digits 1-3, which
// Windows also takes as device numbers.
bool IsDevicePortDigit(char16_t c)
{
    return (c >= u'1' && c <= u'9') || c == u'\u00B9' || c == u'\u00B2' || c == u'\u00B3';
}

// Windows opens a device instead of a file for these names whatever the folder and
// the extension: the name up to its first dot, trailing spaces removed, decides.
bool IsDeviceName(std::u16string_view component)
{
    // find gives npos when there is no dot, and substr(0, npos) keeps the whole name. For example,
    // "com1 .txt" gives the stem "com1 ", trimmed to "com1", which is a device.
    std::u16string_view stem = component.substr(0, component.find(u'.'));
    while (!stem.empty() && stem.back() == u' ') stem.remove_suffix(1);
    for (std::u16string_view device : {u"CON", u"PRN", u"AUX", u"NUL"}) {
        if (EqualsIgnoringAsciiCase(stem, device)) return true;
    }
    // "COM0" fails here because 0 is not a port digit; "LPT" followed by the superscript one
    // matches.
    if (stem.size() != 4 || !IsDevicePortDigit(stem[3])) return false;
    const std::u16string_view prefix = stem.substr(0, 3);
    return EqualsIgnoringAsciiCase(prefix, u"COM") || EqualsIgnoringAsciiCase(prefix, u"LPT");
}

RecordRefusal CheckStart(std::u16string_view relative)
{
    // Two backslashes are tested before one, since both start the same way and the order decides
    // which refusal is reported. relative[0] exists because CheckRelativePath refuses an empty
    // path first.
    if (relative.size() >= 2 && relative[0] == kBackslash && relative[1] == kBackslash) return RecordRefusal::UncPath;
    if (relative[0] == kBackslash) return RecordRefusal::RootedPath;
    // Only an ASCII letter counts as a drive; every other colon is caught by CheckCharacters.
    if (relative.size() >= 2 && IsAsciiLetter(relative[0]) && relative[1] == u':') return RecordRefusal::DriveQualified;
    return RecordRefusal::None;
}

RecordRefusal CheckCharacters(std::u16string_view relative)
{
    // The first offending character decides the refusal, so "a/b:c" reports ForwardSlash.
    for (char16_t c : relative) {
        if (c == u'/') return RecordRefusal::ForwardSlash;
        if (c == u':') return RecordRefusal::Colon;
        // The range below 0x20 includes NUL and tab.
        if (c < 0x20) return RecordRefusal::ControlCharacter;
        if (IsReservedCharacter(c)) return RecordRefusal::ReservedCharacter;
    }
    return RecordRefusal::None;
}

RecordRefusal CheckComponent(std::u16string_view component)
{
    if (component.empty()) return RecordRefusal::EmptyComponent;
    // This comes before the trailing-dot test, so ".." reports DotComponent and not
    // TrailingDotOrSpace.
    if (component == u"." || component == u"..") return RecordRefusal::DotComponent;
    if (component.back() == u'.' || component.back() == u' ') return RecordRefusal::TrailingDotOrSpace;
    if (IsDeviceName(component)) return RecordRefusal::DeviceName;
    return RecordRefusal::None;
}

RecordRefusal CheckComponents(std::u16string_view relative)
{
    // The path is split on backslashes. For "a\b": start 0, end 1 gives "a"; start 2, end npos
    // gives "b" (substr clamps the wrapped length), and the loop returns. For "a\" the last
    // component is empty, giving EmptyComponent.
    for (std::size_t start = 0;;) {
        const std::size_t end = relative.find(kBackslash, start);
        const RecordRefusal refusal = CheckComponent(relative.substr(start, end - start));
        // Returns on the first refusal, or None once the last component, the one with no backslash
        // after it, has passed.
        if (refusal != RecordRefusal::None || end == std::u16string_view::npos) return refusal;
        start = end + 1;
    }
}

RecordRefusal CheckRelativePath(std::u16string_view relative)
{
    if (relative.empty()) return RecordRefusal::EmptyRelativePath;
    // The limit counts UTF-16 units and is checked before any character is scanned.
    if (relative.size() > kMaxRelativePathCharacters) return RecordRefusal::RelativePathTooLong;
    for (auto check : {CheckStart, CheckCharacters, CheckComponents}) {
        const RecordRefusal refusal = check(relative);
        if (refusal != RecordRefusal::None) return refusal;
    }
    return RecordRefusal::None;
}

// The part of `path` that a record of a container of `containerKind` recreates.
RecordRefusal RelativePart(std::u16string_view path, std::u16string_view base, char containerKind,
                           std::u16string_view& relative)
{
    // A single-file container ignores `base`; a path with no backslash is taken whole.
    if (containerKind == kSingleFileKind) {
        const std::size_t lastBackslash = path.rfind(kBackslash);
        relative = lastBackslash == std::u16string_view::npos ? path : path.substr(lastBackslash + 1);
        return RecordRefusal::None;
    }
    if (containerKind != kGatheredKind) return RecordRefusal::UnknownContainerKind;
    // Only one trailing backslash is removed, and `path` is never compared with `base`, only cut
    // by its length. With base "C:\data\" (7 characters once trimmed) and path "C:\data\x.txt",
    // the relative part starts at index 8: "x.txt".
    if (!base.empty() && base.back() == kBackslash) base.remove_suffix(1);
    // The + 1 is the backslash between the base folder and the rest.
    if (path.size() <= base.size() + 1) return RecordRefusal::EmptyRelativePath;
    relative = path.substr(base.size() + 1);
    return RecordRefusal::None;
}

ConfinedPath Refused(RecordRefusal refusal)
{
    // A refusal always carries an empty relative part, so a caller never receives part of a path.
    return ConfinedPath{std::u16string(), refusal};
}

}  // namespace

// Each name matches its enumerator's spelling. "Unknown" is only reached for a value outside the
// enumeration.
const char* RefusalName(RecordRefusal refusal)
{
    switch (refusal) {
    case RecordRefusal::None:
        return "None";
    case RecordRefusal::UnknownNameForm:
        return "UnknownNameForm";
    case RecordRefusal::PathTooLong:
        return "PathTooLong";
    case RecordRefusal::BaseTooLong:
        return "BaseTooLong";
    case RecordRefusal::OddWideLength:
        return "OddWideLength";
    case RecordRefusal::NamesBeyondContainer:
        return "NamesBeyondContainer";
    case RecordRefusal::NegativeSize:
        return "NegativeSize";
    case RecordRefusal::SizeBeyondContainer:
        return "SizeBeyondContainer";
    case RecordRefusal::FolderWithContent:
        return "FolderWithContent";
    case RecordRefusal::UnconvertibleName:
        return "UnconvertibleName";
    case RecordRefusal::UnknownContainerKind:
        return "UnknownContainerKind";
    case RecordRefusal::EmptyRelativePath:
        return "EmptyRelativePath";
    case RecordRefusal::RelativePathTooLong:
        return "RelativePathTooLong";
    case RecordRefusal::UncPath:
        return "UncPath";
    case RecordRefusal::RootedPath:
        return "RootedPath";
    case RecordRefusal::DriveQualified:
        return "DriveQualified";
    case RecordRefusal::Colon:
        return "Colon";
    case RecordRefusal::ForwardSlash:
        return "ForwardSlash";
    case RecordRefusal::ControlCharacter:
        return "ControlCharacter";
    case RecordRefusal::ReservedCharacter:
        return "ReservedCharacter";
    case RecordRefusal::EmptyComponent:
        return "EmptyComponent";
    case RecordRefusal::DotComponent:
        return "DotComponent";
    case RecordRefusal::TrailingDotOrSpace:
        return "TrailingDotOrSpace";
    case RecordRefusal::DeviceName:
        return "DeviceName";
    }
    return "Unknown";
}

EntryHeaderCheck CheckEntryHeader(const uint8_t (&bytes)[kEntryHeaderBytes], RecordKind kind,
                                  int64_t bytesLeftInContainer)
{
    EntryHeaderCheck check;
    // The decoded header is kept in the result whatever the verdict.
    check.header = DecodeEntryHeader(bytes);
    check.refusal = CheckNameLengths(check.header);
    if (check.refusal == RecordRefusal::None) check.refusal = CheckExtent(check.header, kind, bytesLeftInContainer);
    return check;
}

RecordRefusal StoredNameToUtf16(std::span<const uint8_t> stored, bool wide, NarrowToUtf16 narrowToUtf16,
                                std::u16string& text)
{
    // Cleared first, so a wide string of odd length returns with `text` empty. A failed narrow
    // conversion clears it again, because the converter may have written part of it.
    text.clear();
    if (!wide) {
        // A missing converter is treated like a failed one: narrow names can only pass with a
        // conversion supplied.
        if (narrowToUtf16 == nullptr || !narrowToUtf16(stored, text)) {
            text.clear();
            return RecordRefusal::UnconvertibleName;
        }
        return RecordRefusal::None;
    }
    // Tested again here because this function is public and can be called without
    // CheckEntryHeader.
    if (stored.size() % 2 != 0) return RecordRefusal::OddWideLength;
    text.reserve(stored.size() / 2);
    // Each pair of bytes, low byte first, becomes one UTF-16 unit.
    for (std::size_t k = 0; k < stored.size(); k += 2) text.push_back(char16_t(LoadLe16(stored.data() + k)));
    return RecordRefusal::None;
}

ConfinedPath ConfineStoredPath(std::u16string_view path, std::u16string_view base, char containerKind)
{
    std::u16string_view relative;
    RecordRefusal refusal = RelativePart(path, base, containerKind, relative);
    // The character and component checks run only on a relative part that RelativePart produced.
    if (refusal == RecordRefusal::None) refusal = CheckRelativePath(relative);
    if (refusal != RecordRefusal::None) return Refused(refusal);
    // `relative` points into the caller's `path`, so it is copied into an owned string before
    // being returned.
    return ConfinedPath{std::u16string(relative), RecordRefusal::None};
}

ConfinedPath ConfineStoredNames(bool wideNames, std::span<const uint8_t> path, std::span<const uint8_t> base,
                                char containerKind, NarrowToUtf16 narrowToUtf16)
{
    std::u16string pathText;
    std::u16string baseText;
    RecordRefusal refusal = StoredNameToUtf16(path, wideNames, narrowToUtf16, pathText);
    // The path is converted before the base; if the path fails, the base is not converted.
    if (refusal == RecordRefusal::None) refusal = StoredNameToUtf16(base, wideNames, narrowToUtf16, baseText);
    if (refusal != RecordRefusal::None) return Refused(refusal);
    // pathText and baseText outlive this call, which copies the relative part out of them before
    // they are destroyed.
    return ConfineStoredPath(pathText, baseText, containerKind);
}

}  // namespace cipher
