/*
 * Tests the reading of entry records. CheckEntryHeader judges a header's name form, name lengths
 * and size against what remains of the container. ConfineStoredPath turns a stored path and its
 * base into a relative part below the destination, or names a refusal, and StoredNameToUtf16 and
 * ConfineStoredNames first turn stored bytes into text. AppendRecord and ReadRecord then write and
 * read whole enciphered records in the order the check requires: the header first, the names
 * copied only after it passed, and confinement last.
 */
#include "cipher/entry_record.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cipher/buffer_cipher.h"
#include "cipher/record_codec.h"

namespace {

using cipher::RecordKind;
using cipher::RecordRefusal;

// Narrow names in the tests are ASCII or Latin-1; the Windows caller converts through
// its code page instead.
bool Latin1ToUtf16(std::span<const uint8_t> narrow, std::u16string& wide)
{
    // Each byte becomes one UTF-16 unit of the same value, which is exactly Latin-1, so this
    // conversion never fails.
    wide.assign(narrow.begin(), narrow.end());
    return true;
}

// Fails after writing partial text, so the tests can see that the caller clears the output on
// failure.
bool RefuseEverything(std::span<const uint8_t>, std::u16string& wide)
{
    wide = u"partial";
    return false;
}

// Used only to build readable failure messages. Each unit is encoded on its own in one, two or
// three bytes according to its value; for example, é (0xE9) becomes C3 A9.
std::string Utf8(const std::u16string& text)
{
    std::string out;
    for (char16_t c : text) {
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Stores each unit little-endian, low byte first, so u'A' gives 41 00; this is the form
// StoredNameToUtf16 reads when wide.
std::vector<uint8_t> WideBytes(std::u16string_view text)
{
    std::vector<uint8_t> bytes;
    for (char16_t c : text) {
        bytes.push_back(uint8_t(c));
        bytes.push_back(uint8_t(c >> 8));
    }
    return bytes;
}

std::vector<uint8_t> NarrowBytes(std::string_view text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

// ---- CheckEntryHeader ----

struct HeaderCase {
    const char* what;
    uint8_t wide;
    uint32_t pathBytes;
    uint32_t baseBytes;
    int64_t size;
    RecordKind kind;
    // The bytes of the container that follow the entry header; negative values are allowed as
    // input.
    int64_t bytesLeft;
    RecordRefusal expected;
};

constexpr int64_t kMaxI64 = INT64_MAX;

// The expected refusals follow from these rules. Names and content must fit the bytes left, so 20
// + 10 + 100 fits 130 exactly while 101 does not, and 30 name bytes do not fit 29. Name limits are
// 259 bytes narrow and 518 bytes wide, that is, 259 two-byte units. Rows whose path is both too
// long and beyond the container expect PathTooLong, so lengths are judged before extent. A folder
// with size -1 expects FolderWithContent rather than NegativeSize.
const HeaderCase kHeaderCases[] = {
    // Benign records.
    {"narrow file with room to spare", 0, 20, 10, 100, RecordKind::File, 1000, RecordRefusal::None},
    {"file that ends the container", 0, 20, 10, 100, RecordKind::File, 130, RecordRefusal::None},
    {"empty file", 0, 20, 10, 0, RecordKind::File, 30, RecordRefusal::None},
    {"longest narrow names", 0, 259, 259, 1, RecordKind::File, 519, RecordRefusal::None},
    {"longest wide names", 1, 518, 518, 0, RecordKind::File, 1036, RecordRefusal::None},
    {"folder", 0, 30, 10, 0, RecordKind::Folder, 40, RecordRefusal::None},
    {"wide folder", 1, 30, 10, 0, RecordKind::Folder, 500, RecordRefusal::None},
    {"file over 4 GiB", 0, 20, 10, (5LL << 30) + 3, RecordKind::File, (5LL << 30) + 33, RecordRefusal::None},
    {"empty names (refused later by the path)", 0, 0, 0, 0, RecordKind::File, 0, RecordRefusal::None},
    // Name form.
    {"WideNames 2", 2, 20, 10, 0, RecordKind::File, 1000, RecordRefusal::UnknownNameForm},
    {"WideNames 0xFF", 0xFF, 20, 10, 0, RecordKind::Folder, 1000, RecordRefusal::UnknownNameForm},
    // Name lengths.
    {"narrow path of 260 bytes", 0, 260, 10, 0, RecordKind::File, 100000, RecordRefusal::PathTooLong},
    {"narrow path of 518 bytes", 0, 518, 10, 0, RecordKind::File, 100000, RecordRefusal::PathTooLong},
    {"wide path of 520 bytes", 1, 520, 10, 0, RecordKind::File, 100000, RecordRefusal::PathTooLong},
    {"path length 0xFFFFFFFF", 0, 0xFFFFFFFFu, 10, 0, RecordKind::File, kMaxI64, RecordRefusal::PathTooLong},
    {"narrow base of 260 bytes", 0, 10, 260, 0, RecordKind::File, 100000, RecordRefusal::BaseTooLong},
    {"wide base of 0x80000000 bytes", 1, 10, 0x80000000u, 0, RecordKind::Folder, kMaxI64, RecordRefusal::BaseTooLong},
    {"wide path of odd length", 1, 21, 10, 0, RecordKind::File, 1000, RecordRefusal::OddWideLength},
    {"wide base of odd length", 1, 20, 11, 0, RecordKind::Folder, 1000, RecordRefusal::OddWideLength},
    // Extent.
    {"names one byte past the end", 0, 20, 10, 0, RecordKind::File, 29, RecordRefusal::NamesBeyondContainer},
    {"names in an ended container", 0, 1, 0, 0, RecordKind::Folder, 0, RecordRefusal::NamesBeyondContainer},
    {"negative bytes left", 0, 1, 0, 0, RecordKind::File, -5, RecordRefusal::NamesBeyondContainer},
    {"size -1", 0, 20, 10, -1, RecordKind::File, 1000, RecordRefusal::NegativeSize},
    {"smallest size", 0, 20, 10, INT64_MIN, RecordKind::File, 1000, RecordRefusal::NegativeSize},
    {"content one byte past the end", 0, 20, 10, 101, RecordKind::File, 130, RecordRefusal::SizeBeyondContainer},
    {"largest size", 0, 20, 10, kMaxI64, RecordKind::File, kMaxI64, RecordRefusal::SizeBeyondContainer},
    {"folder with content", 0, 20, 10, 1, RecordKind::Folder, 1000, RecordRefusal::FolderWithContent},
    {"folder with negative size", 0, 20, 10, -1, RecordKind::Folder, 1000, RecordRefusal::FolderWithContent},
};

// Each row is packed by EncodeEntryHeader first, so the check reads the same byte layout that a
// container holds.
TEST(EntryRecord, CheckEntryHeaderTable)
{
    for (const HeaderCase& c : kHeaderCases) {
        cipher::EntryHeader header{};
        header.WideNames = c.wide;
        header.PathBytes = c.pathBytes;
        header.BaseBytes = c.baseBytes;
        header.Attributes = 0x20;
        header.Stat.Size = c.size;
        uint8_t bytes[cipher::kEntryHeaderBytes];
        cipher::EncodeEntryHeader(header, bytes);

        const cipher::EntryHeaderCheck check = cipher::CheckEntryHeader(bytes, c.kind, c.bytesLeft);
        EXPECT_STREQ(cipher::RefusalName(check.refusal), cipher::RefusalName(c.expected)) << c.what;
        // The decoded fields come back whatever the verdict.
        const uint32_t pathBytes = check.header.PathBytes;
        // Fields are copied into locals before comparing, because the packed header's fields must
        // not be bound by reference.
        const int64_t size = check.header.Stat.Size;
        EXPECT_EQ(pathBytes, c.pathBytes) << c.what;
        EXPECT_EQ(size, c.size) << c.what;
    }
}

// ---- ConfineStoredPath ----

struct PathCase {
    std::u16string path;
    std::u16string base;
    // 'Y' marks a gathered container, which keeps the path below its base. 'N' marks a single-file
    // container, which keeps only the final name. Any other value is refused.
    char kind;
    std::u16string relative;  // expected when accepted
    RecordRefusal expected;
};

// The gathered rows cut by length. The expected results follow from dropping the base's length
// plus one separator, or only the base's length when the base ends in a backslash.
// 'E:\wxyz\f\g.txt' measured against the 7-character 'C:\data' loses 8 characters and keeps
// 'f\g.txt'. 'E:\abcde\f\g.txt' keeps '\f\g.txt' instead and is refused as rooted. Device names
// match only as the whole stem before the first dot, with trailing spaces ignored, so 'CONSOLE',
// 'COM10' and 'LPT0' pass and 'nul .txt' does not. 'LPT1.' and '...' expect TrailingDotOrSpace.
std::vector<PathCase> PathCases()
{
    const std::u16string data = u"C:\\data";
    const std::u16string in = u"C:\\data\\";
    const RecordRefusal ok = RecordRefusal::None;
    return {
        // Gathered containers.
        {u"C:\\data\\docs\\x.txt", data, 'Y', u"docs\\x.txt", ok},
        {u"C:\\data\\docs\\x.txt", u"C:\\data\\", 'Y', u"docs\\x.txt", ok},
        {u"C:\\x.txt", u"C:", 'Y', u"x.txt", ok},
        {u"C:\\x.txt", u"C:\\", 'Y', u"x.txt", ok},
        {u"C:\\データ\\書類\\報告.txt", u"C:\\データ", 'Y', u"書類\\報告.txt", ok},
        {in + u"my file.v2.tar.gz", data, 'Y', u"my file.v2.tar.gz", ok},
        {in + u".hidden\\a..b\\ x", data, 'Y', u".hidden\\a..b\\ x", ok},
        {in + u"nullify.txt\\CONSOLE\\con1.txt\\COM10\\LPT0\\auxiliary\\com", data, 'Y',
         u"nullify.txt\\CONSOLE\\con1.txt\\COM10\\LPT0\\auxiliary\\com", ok},
        {in + u"~$doc#1 [draft] (a+b)=%x%.txt", data, 'Y', u"~$doc#1 [draft] (a+b)=%x%.txt", ok},
        // The stored rule cuts by length only: a path outside the base still gives its rest.
        {u"E:\\wxyz\\f\\g.txt", data, 'Y', u"f\\g.txt", ok},
        {u"E:\\abcde\\f\\g.txt", data, 'Y', u"", RecordRefusal::RootedPath},
        {u"C:\\data", data, 'Y', u"", RecordRefusal::EmptyRelativePath},
        {u"C:\\data\\", data, 'Y', u"", RecordRefusal::EmptyRelativePath},
        {u"C:\\", data, 'Y', u"", RecordRefusal::EmptyRelativePath},
        {u"", u"", 'Y', u"", RecordRefusal::EmptyRelativePath},
        {in + u"..\\..\\Windows\\evil.dll", data, 'Y', u"", RecordRefusal::DotComponent},
        {in + u"a\\..\\..\\evil", data, 'Y', u"", RecordRefusal::DotComponent},
        {in + u".", data, 'Y', u"", RecordRefusal::DotComponent},
        {in + u"a\\.\\b", data, 'Y', u"", RecordRefusal::DotComponent},
        {in + u"a\\", data, 'Y', u"", RecordRefusal::EmptyComponent},
        {in + u"a\\\\b", data, 'Y', u"", RecordRefusal::EmptyComponent},
        {in + u"\\Windows\\evil.dll", data, 'Y', u"", RecordRefusal::RootedPath},
        {in + u"\\\\server\\share\\x", data, 'Y', u"", RecordRefusal::UncPath},
        {in + u"\\\\?\\C:\\x", data, 'Y', u"", RecordRefusal::UncPath},
        {in + u"C:\\Windows\\evil.dll", data, 'Y', u"", RecordRefusal::DriveQualified},
        {in + u"d:evil.dll", data, 'Y', u"", RecordRefusal::DriveQualified},
        {in + u"x.txt:hidden", data, 'Y', u"", RecordRefusal::Colon},
        {in + u"x.txt::$DATA", data, 'Y', u"", RecordRefusal::Colon},
        {in + u"a/b", data, 'Y', u"", RecordRefusal::ForwardSlash},
        {in + u"../../evil", data, 'Y', u"", RecordRefusal::ForwardSlash},
        {in + u"a\tb", data, 'Y', u"", RecordRefusal::ControlCharacter},
        {in + u"a\x1f", data, 'Y', u"", RecordRefusal::ControlCharacter},
        {in + std::u16string(u"a\0b", 3), data, 'Y', u"", RecordRefusal::ControlCharacter},
        {in + u"a<b", data, 'Y', u"", RecordRefusal::ReservedCharacter},
        {in + u"a>b", data, 'Y', u"", RecordRefusal::ReservedCharacter},
        {in + u"a\"b", data, 'Y', u"", RecordRefusal::ReservedCharacter},
        {in + u"a|b", data, 'Y', u"", RecordRefusal::ReservedCharacter},
        {in + u"a?b", data, 'Y', u"", RecordRefusal::ReservedCharacter},
        {in + u"*.txt", data, 'Y', u"", RecordRefusal::ReservedCharacter},
        {in + u"x.", data, 'Y', u"", RecordRefusal::TrailingDotOrSpace},
        {in + u"dir.\\x", data, 'Y', u"", RecordRefusal::TrailingDotOrSpace},
        {in + u"x ", data, 'Y', u"", RecordRefusal::TrailingDotOrSpace},
        {in + u"dir \\x", data, 'Y', u"", RecordRefusal::TrailingDotOrSpace},
        {in + u"...", data, 'Y', u"", RecordRefusal::TrailingDotOrSpace},
        {in + u"NUL", data, 'Y', u"", RecordRefusal::DeviceName},
        {in + u"nul.txt", data, 'Y', u"", RecordRefusal::DeviceName},
        {in + u"Com1.tar.gz", data, 'Y', u"", RecordRefusal::DeviceName},
        {in + u"dir\\con", data, 'Y', u"", RecordRefusal::DeviceName},
        {in + u"prn.doc\\x", data, 'Y', u"", RecordRefusal::DeviceName},
        {in + u"AuX", data, 'Y', u"", RecordRefusal::DeviceName},
        {in + u"lpt9", data, 'Y', u"", RecordRefusal::DeviceName},
        {in + u"LPT1.", data, 'Y', u"", RecordRefusal::TrailingDotOrSpace},
        {in + u"nul .txt", data, 'Y', u"", RecordRefusal::DeviceName},
        {in + u"COM\u00B9.log", data, 'Y', u"", RecordRefusal::DeviceName},
        // Single-file containers: the final name only.
        {u"C:\\a\\b.txt", u"C:\\a", 'N', u"b.txt", ok},
        {u"C:\\a\\b.txt", u"unrelated base", 'N', u"b.txt", ok},
        {u"b.txt", u"", 'N', u"b.txt", ok},
        {u"C:\\..\\..\\x.txt", u"C:", 'N', u"x.txt", ok},
        {u"C:\\a\\", u"C:\\a", 'N', u"", RecordRefusal::EmptyRelativePath},
        {u"", u"", 'N', u"", RecordRefusal::EmptyRelativePath},
        {u"C:\\a\\..", u"C:\\a", 'N', u"", RecordRefusal::DotComponent},
        {u"C:\\a\\nul", u"C:\\a", 'N', u"", RecordRefusal::DeviceName},
        {u"C:\\a\\x.txt:s", u"C:\\a", 'N', u"", RecordRefusal::Colon},
        {u"C:evil.txt", u"C:", 'N', u"", RecordRefusal::DriveQualified},
        {u"C:\\a\\b/../../x", u"C:\\a", 'N', u"", RecordRefusal::ForwardSlash},
        // Neither kind.
        {u"C:\\data\\x", data, 'X', u"", RecordRefusal::UnknownContainerKind},
        {u"C:\\data\\x", data, 'y', u"", RecordRefusal::UnknownContainerKind},
    };
}

// The refusal is compared by name, so a failure prints two readable names instead of numbers.
TEST(EntryRecord, ConfineStoredPathTable)
{
    for (const PathCase& c : PathCases()) {
        const std::string what = Utf8(c.path) + " | " + Utf8(c.base) + " | " + c.kind;
        const cipher::ConfinedPath confined = cipher::ConfineStoredPath(c.path, c.base, c.kind);
        EXPECT_STREQ(cipher::RefusalName(confined.refusal), cipher::RefusalName(c.expected)) << what;
        EXPECT_EQ(Utf8(confined.relative), Utf8(c.relative)) << what;
    }
}

// A relative part may be at most 259 characters long; at 260 it is refused and the result is
// empty.
TEST(EntryRecord, RelativePartOfAtMost259Characters)
{
    // Components of 9 characters and a backslash; the whole is 259 or 260 long.
    std::u16string longest;
    while (longest.size() < 250) longest += u"abcdefghi\\";
    // 25 components of 'abcdefghi\' make 250 characters, and this last one brings the length to
    // 259.
    longest += u"123456789";
    ASSERT_EQ(longest.size(), 259u);

    const cipher::ConfinedPath accepted = cipher::ConfineStoredPath(u"C:\\" + longest, u"C:", 'Y');
    EXPECT_EQ(accepted.refusal, RecordRefusal::None);
    EXPECT_EQ(accepted.relative, longest);

    const cipher::ConfinedPath refused = cipher::ConfineStoredPath(u"C:\\" + longest + u"0", u"C:", 'Y');
    EXPECT_STREQ(cipher::RefusalName(refused.refusal), "RelativePathTooLong");
    EXPECT_TRUE(refused.relative.empty());
    // A single-file container keeps the final name only, which may not be longer either.
    const std::u16string longName(260, u'n');
    EXPECT_STREQ(cipher::RefusalName(cipher::ConfineStoredPath(u"C:\\" + longName, u"C:", 'N').refusal),
                 "RelativePathTooLong");
    EXPECT_EQ(cipher::ConfineStoredPath(u"C:\\" + longName.substr(1), u"C:", 'N').relative, longName.substr(1));
}

// ---- Stored strings ----

TEST(EntryRecord, StoredNamesAreReadAsUtf16LeOrConverted)
{
    // `text` is reused across calls, so each expectation sees only the output of the latest
    // conversion.
    std::u16string text;
    EXPECT_EQ(cipher::StoredNameToUtf16(WideBytes(u"C:\\データ"), true, nullptr, text), RecordRefusal::None);
    EXPECT_EQ(text, u"C:\\データ");
    // Bytes 34 12 read little-endian give U+1234, and then 41 00 gives 'A'.
    const uint8_t littleEndian[] = {0x34, 0x12, 'A', 0};
    EXPECT_EQ(cipher::StoredNameToUtf16(littleEndian, true, nullptr, text), RecordRefusal::None);
    EXPECT_EQ(text, std::u16string(u"\u1234A"));

    // Three bytes cannot form whole UTF-16 units, so a wide name of odd length is refused.
    const uint8_t odd[] = {'A', 0, 'B'};
    EXPECT_EQ(cipher::StoredNameToUtf16(odd, true, nullptr, text), RecordRefusal::OddWideLength);

    EXPECT_EQ(cipher::StoredNameToUtf16(NarrowBytes("C:\\a\xE9"), false, Latin1ToUtf16, text), RecordRefusal::None);
    EXPECT_EQ(text, u"C:\\a\u00E9");
    // A failing converter becomes UnconvertibleName, and its partial output is cleared, as the
    // next line expects. With no converter at all, a narrow name is refused the same way, while
    // wide names need no converter.
    EXPECT_EQ(cipher::StoredNameToUtf16(NarrowBytes("C:\\a"), false, RefuseEverything, text),
              RecordRefusal::UnconvertibleName);
    EXPECT_TRUE(text.empty());
    EXPECT_EQ(cipher::StoredNameToUtf16(NarrowBytes("C:\\a"), false, nullptr, text), RecordRefusal::UnconvertibleName);
    // An empty name converts to empty text without a refusal; the empty path is refused later, by
    // confinement.
    EXPECT_EQ(cipher::StoredNameToUtf16({}, false, Latin1ToUtf16, text), RecordRefusal::None);
    EXPECT_TRUE(text.empty());
}

// ConfineStoredNames converts both spans and then confines the path. A conversion refusal is
// returned unchanged, so an odd-length wide base gives OddWideLength even when the path is valid.
TEST(EntryRecord, ConfineStoredNamesNarrowAndWide)
{
    const cipher::ConfinedPath narrow = cipher::ConfineStoredNames(false, NarrowBytes("C:\\data\\docs\\x.txt"),
                                                                   NarrowBytes("C:\\data"), 'Y', Latin1ToUtf16);
    EXPECT_EQ(narrow.refusal, RecordRefusal::None);
    EXPECT_EQ(narrow.relative, u"docs\\x.txt");

    const cipher::ConfinedPath wide =
        cipher::ConfineStoredNames(true, WideBytes(u"D:\\写真\\旅行\\1.jpg"), WideBytes(u"D:\\写真"), 'Y', nullptr);
    EXPECT_EQ(wide.refusal, RecordRefusal::None);
    EXPECT_EQ(wide.relative, u"旅行\\1.jpg");

    const cipher::ConfinedPath hostile =
        cipher::ConfineStoredNames(false, NarrowBytes("C:\\data\\..\\x"), NarrowBytes("C:\\data"), 'Y', Latin1ToUtf16);
    EXPECT_EQ(hostile.refusal, RecordRefusal::DotComponent);

    const cipher::ConfinedPath unconvertible =
        cipher::ConfineStoredNames(false, NarrowBytes("C:\\data\\x"), NarrowBytes("C:\\data"), 'Y', RefuseEverything);
    EXPECT_EQ(unconvertible.refusal, RecordRefusal::UnconvertibleName);

    const uint8_t oddBase[] = {'C', 0, ':'};
    const cipher::ConfinedPath odd = cipher::ConfineStoredNames(true, WideBytes(u"C:\\x"), oddBase, 'Y', nullptr);
    EXPECT_EQ(odd.refusal, RecordRefusal::OddWideLength);
}

// ---- Reading records from a container's bytes ----

// Writes one record the way the encryption job does: the entry header, the path and
// the base, each enciphered as its own span, then `contentBytes` bytes of content.
void AppendRecord(std::vector<uint8_t>& container, const char* key, const std::string& path, const std::string& base,
                  int64_t size, uint32_t attributes)
{
    // The header is value-initialized, so WideNames is 0 and the names are stored narrow. Each of
    // the three spans is enciphered separately, which restarts the key stream, and the content
    // bytes 0x5A are appended as they are.
    cipher::EntryHeader header{};
    header.PathBytes = uint32_t(path.size());
    header.BaseBytes = uint32_t(base.size());
    header.Attributes = attributes;
    header.Stat.Size = size;
    uint8_t bytes[cipher::kEntryHeaderBytes];
    cipher::EncodeEntryHeader(header, bytes);
    cipher::EncipherBuffer(bytes, sizeof bytes, key);
    container.insert(container.end(), bytes, bytes + sizeof bytes);
    for (const std::string* text : {&path, &base}) {
        std::vector<uint8_t> span(text->begin(), text->end());
        cipher::EncipherBuffer(span.data(), uint32_t(span.size()), key);
        container.insert(container.end(), span.begin(), span.end());
    }
    container.resize(container.size() + size_t(size), 0x5A);
}

// Reads the next record at `at` as the decryption job is meant to: header check,
// strings into fixed buffers, path confinement; moves `at` past the record.
cipher::ConfinedPath ReadRecord(const std::vector<uint8_t>& container, std::size_t& at, const char* key,
                                RecordKind kind)
{
    // Requires a whole entry header to remain at `at`; every container these tests pass in holds
    // one.
    uint8_t bytes[cipher::kEntryHeaderBytes];
    std::memcpy(bytes, container.data() + at, sizeof bytes);
    at += sizeof bytes;
    cipher::DecipherBuffer(bytes, sizeof bytes, key);
    // Bytes left are counted after the header and cover the names and the content together, which
    // is what the check compares the header's lengths against.
    const cipher::EntryHeaderCheck check = cipher::CheckEntryHeader(bytes, kind, int64_t(container.size() - at));
    if (check.refusal != RecordRefusal::None) return cipher::ConfinedPath{u"", check.refusal};

    // Names are copied into these fixed buffers only after the check passed, so PathBytes and
    // BaseBytes are already within the format's limits and within the container. Copying before
    // the check would let a damaged header's lengths decide how much is copied.
    uint8_t path[cipher::kStoredNameBufferBytes];
    uint8_t base[cipher::kStoredNameBufferBytes];
    const uint32_t pathBytes = check.header.PathBytes;
    const uint32_t baseBytes = check.header.BaseBytes;
    std::memcpy(path, container.data() + at, pathBytes);
    at += pathBytes;
    std::memcpy(base, container.data() + at, baseBytes);
    at += baseBytes;
    // Path and base were enciphered as separate spans, so each is deciphered on its own from the
    // start of the key stream.
    cipher::DecipherBuffer(path, pathBytes, key);
    cipher::DecipherBuffer(base, baseBytes, key);
    // Content is skipped unread; only its length moves `at` on to the next record.
    at += size_t(check.header.Stat.Size);
    return cipher::ConfineStoredNames(check.header.WideNames == 1, std::span(path, pathBytes),
                                      std::span(base, baseBytes), 'Y', Latin1ToUtf16);
}

// Three records are read in order. `at` ending exactly at the container's size shows that each
// record's length, content included, was accounted for.
TEST(EntryRecord, RecordsOfAGatheredContainerReadBack)
{
    const char* key = "secret42";
    std::vector<uint8_t> container;
    AppendRecord(container, key, "C:\\data\\a.txt", "C:\\data", 5, 0x20);
    AppendRecord(container, key, "C:\\data\\sub\\b.bin", "C:\\data", 0, 0x21);
    AppendRecord(container, key, "C:\\data\\sub", "C:\\data", 0, 0x10);

    std::size_t at = 0;
    EXPECT_EQ(ReadRecord(container, at, key, RecordKind::File).relative, u"a.txt");
    EXPECT_EQ(ReadRecord(container, at, key, RecordKind::File).relative, u"sub\\b.bin");
    EXPECT_EQ(ReadRecord(container, at, key, RecordKind::Folder).relative, u"sub");
    EXPECT_EQ(at, container.size());
}

TEST(EntryRecord, CutShortOrCraftedRecordsAreRefused)
{
    const char* key = "secret42";
    std::vector<uint8_t> whole;
    AppendRecord(whole, key, "C:\\data\\a.txt", "C:\\data", 5, 0x20);

    // Cut inside the content, inside the strings: the header no longer fits what is left.
    for (std::size_t cut : {std::size_t(1), std::size_t(5), std::size_t(6), std::size_t(8)}) {
        // After its header the record holds 13 path bytes, 7 base bytes and 5 content bytes.
        // Cutting 1 or 5 bytes leaves the 20 name bytes but not all the content, hence
        // SizeBeyondContainer. Cutting 6 or 8 bytes leaves fewer than 20 name bytes, hence
        // NamesBeyondContainer.
        std::vector<uint8_t> shorter(whole.begin(), whole.end() - std::ptrdiff_t(cut));
        std::size_t at = 0;
        const RecordRefusal expected =
            cut <= 5 ? RecordRefusal::SizeBeyondContainer : RecordRefusal::NamesBeyondContainer;
        EXPECT_EQ(ReadRecord(shorter, at, key, RecordKind::File).refusal, expected) << cut;
    }

    std::vector<uint8_t> crafted;
    AppendRecord(crafted, key, "C:\\data\\..\\..\\Windows\\x.dll", "C:\\data", 0, 0x20);
    std::size_t at = 0;
    // The header passes, so the '..' in the stored path is caught by confinement.
    EXPECT_EQ(ReadRecord(crafted, at, key, RecordKind::File).refusal, RecordRefusal::DotComponent);

    // Deciphered under another key, the header is noise and is refused, not trusted.
    at = 0;
    // Only some refusal is expected, because which field the noise breaks first is not fixed.
    EXPECT_NE(ReadRecord(whole, at, "wrongkey", RecordKind::File).refusal, RecordRefusal::None);
}

TEST(EntryRecord, EveryRefusalHasItsOwnName)
{
    std::vector<std::string> names;
    // Walks every value from None through DeviceName, so it covers the refusals declared between
    // them. Each one needs a name other than "Unknown" that differs from all earlier names.
    for (int value = int(RecordRefusal::None); value <= int(RecordRefusal::DeviceName); ++value) {
        const std::string name = cipher::RefusalName(RecordRefusal(value));
        EXPECT_NE(name, "Unknown") << value;
        for (const std::string& earlier : names) EXPECT_NE(name, earlier) << value;
        names.push_back(name);
    }
}

}  // namespace
