// The record reader under many random and hostile inputs, from a fixed seed so that a
// failure can be repeated: whatever it accepts is checked against the rules of the
// format and of confinement, written here a second time and independently of the
// reader's own code. Runs under the sanitizers with the other unit tests.
#include "cipher/entry_record.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "cipher/record_codec.h"

namespace {

using cipher::RecordKind;
using cipher::RecordRefusal;

constexpr int kRounds = 100000;

bool Latin1ToUtf16(std::span<const uint8_t> narrow, std::u16string& wide)
{
    wide.assign(narrow.begin(), narrow.end());
    return true;
}

uint32_t LoadU32(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

int64_t LoadI64(const uint8_t* bytes)
{
    uint64_t value = 0;
    for (int k = 7; k >= 0; --k) value = value << 8 | bytes[k];
    return int64_t(value);
}

// True when the header's fields fit the format and what is left of the container.
bool HeaderFits(const uint8_t (&bytes)[cipher::kEntryHeaderBytes], RecordKind kind, int64_t left)
{
    const uint8_t wide = bytes[0];
    const uint64_t path = LoadU32(bytes + 1);
    const uint64_t base = LoadU32(bytes + 5);
    const int64_t size = LoadI64(bytes + 37);
    if (wide > 1) return false;
    const uint64_t limit = wide ? 518 : 259;
    if (path > limit || base > limit) return false;
    if (wide && (path % 2 || base % 2)) return false;
    const int64_t remaining = left < 0 ? 0 : left;
    if (int64_t(path + base) > remaining) return false;
    if (kind == RecordKind::Folder) return size == 0;
    return size >= 0 && size <= remaining - int64_t(path + base);
}

std::u16string Upper(std::u16string text)
{
    for (char16_t& c : text) {
        if (c >= u'a' && c <= u'z') c = char16_t(c - u'a' + u'A');
    }
    return text;
}

bool IsDevice(const std::u16string& component)
{
    std::u16string stem = Upper(component.substr(0, component.find(u'.')));
    while (!stem.empty() && stem.back() == u' ') stem.pop_back();
    if (stem == u"CON" || stem == u"PRN" || stem == u"AUX" || stem == u"NUL") return true;
    if (stem.size() != 4) return false;
    const char16_t digit = stem[3];
    const bool port =
        (digit >= u'1' && digit <= u'9') || digit == u'\u00B9' || digit == u'\u00B2' || digit == u'\u00B3';
    return port && (stem.substr(0, 3) == u"COM" || stem.substr(0, 3) == u"LPT");
}

// The confinement rules: a relative part that names a plain file or folder below the
// destination and nothing else.
::testing::AssertionResult StaysBelowTheDestination(const std::u16string& relative)
{
    if (relative.empty() || relative.size() > 259) return ::testing::AssertionFailure() << "length";
    for (char16_t c : relative) {
        if (c < 0x20 || c == u':' || c == u'/' || c == u'<' || c == u'>' || c == u'"' || c == u'|' || c == u'?' ||
            c == u'*') {
            return ::testing::AssertionFailure() << "character " << int(c);
        }
    }
    // Walk the components as the file system would, counting the depth below the
    // destination: it never goes above it, and every component is a plain name.
    int depth = 0;
    size_t start = 0;
    for (;;) {
        const size_t end = relative.find(u'\\', start);
        const std::u16string component = relative.substr(start, end == std::u16string::npos ? end : end - start);
        if (component.empty() || component == u"." || component == u"..") {
            return ::testing::AssertionFailure() << "component at " << start;
        }
        if (component.back() == u'.' || component.back() == u' ') return ::testing::AssertionFailure() << "trailing";
        if (IsDevice(component)) return ::testing::AssertionFailure() << "device";
        ++depth;
        if (end == std::u16string::npos) break;
        start = end + 1;
    }
    return depth > 0 ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << "depth";
}

// Paths made mostly of the characters that matter to confinement.
std::u16string HostilePath(std::mt19937_64& random)
{
    static const std::u16string pieces[] = {
        u"\\",        u"\\\\", u".",  u"..",           u":", u"/",    u" ",  u"C:",    u"con",      u"NUL.txt", u"com1",
        u"LPT\u00B9", u"a",    u"bc", u"\u65E5\u672C", u"?", u"\x01", u"\t", u"x.txt", u"D:\\base", u"\\\\?\\", u"*",
        u"\u00e9"};
    std::u16string path;
    const int count = int(random() % 12);
    for (int k = 0; k < count; ++k) path += pieces[random() % std::size(pieces)];
    if (random() % 8 == 0) path += std::u16string(random() % 300, u'z');
    return path;
}

TEST(EntryRecordFuzz, AcceptedHeadersAlwaysFitTheFormatAndTheContainer)
{
    std::mt19937_64 random(20261214);
    int accepted = 0;
    for (int round = 0; round < kRounds; ++round) {
        uint8_t bytes[cipher::kEntryHeaderBytes];
        for (uint8_t& byte : bytes) byte = uint8_t(random());
        // Bias the fields towards the edges so that acceptance is common enough.
        if (round % 2) bytes[0] = uint8_t(random() % 3);
        if (round % 3) {
            const uint32_t path = uint32_t(random() % 600);
            const uint32_t base = uint32_t(random() % 600);
            std::memcpy(bytes + 1, &path, 4);
            std::memcpy(bytes + 5, &base, 4);
        }
        if (round % 5 == 0) std::memset(bytes + 37, round % 10 ? 0 : 0xFF, 8);
        if (round % 7 == 0) {
            const uint64_t small = random() % 5000;
            std::memcpy(bytes + 37, &small, 8);
        }
        const RecordKind kind = round % 4 ? RecordKind::File : RecordKind::Folder;
        const int64_t left = int64_t(random() % 20000) - 100;
        const cipher::EntryHeaderCheck check = cipher::CheckEntryHeader(bytes, kind, left);
        const bool fits = HeaderFits(bytes, kind, left);
        ASSERT_EQ(check.refusal == RecordRefusal::None, fits)
            << "round " << round << " refusal " << cipher::RefusalName(check.refusal);
        accepted += fits ? 1 : 0;
    }
    EXPECT_GT(accepted, kRounds / 100);  // the edges were reached, not only refusals
}

TEST(EntryRecordFuzz, AcceptedPathsStayBelowTheDestination)
{
    std::mt19937_64 random(4242);
    int accepted = 0;
    for (int round = 0; round < kRounds; ++round) {
        const char kind = round % 3 ? 'Y' : 'N';
        const std::u16string base = round % 2 ? u"D:\\base" : HostilePath(random);
        // Every third record names a plain file, so that the confinement check sees
        // accepted paths often and not only refusals.
        const std::u16string rest =
            round % 3 == 0 ? u"sub\\file" + std::u16string(random() % 20, u'x') + u".txt" : HostilePath(random);
        const std::u16string path = (round % 4 ? base + u"\\" : u"") + rest;
        const cipher::ConfinedPath confined = cipher::ConfineStoredPath(path, base, kind);
        if (confined.refusal != RecordRefusal::None) {
            ASSERT_TRUE(confined.relative.empty());
            continue;
        }
        ++accepted;
        ASSERT_TRUE(StaysBelowTheDestination(confined.relative)) << "round " << round;
        // The relative part is the stored path's own tail, never something made up.
        ASSERT_GE(path.size(), confined.relative.size());
        ASSERT_EQ(path.compare(path.size() - confined.relative.size(), std::u16string::npos, confined.relative), 0);
        if (kind == 'N') {
            ASSERT_EQ(confined.relative.find(u'\\'), std::u16string::npos);
        }
    }
    EXPECT_GT(accepted, kRounds / 100);
}

// The stored bytes of `text`: UTF-16LE when `wide`, else the low byte of each unit
// (the test's narrow conversion reads them back as Latin-1).
std::vector<uint8_t> StoredBytes(const std::u16string& text, bool wide)
{
    std::vector<uint8_t> bytes;
    for (char16_t c : text) {
        bytes.push_back(uint8_t(c & 0xFF));
        if (wide) bytes.push_back(uint8_t(c >> 8));
    }
    return bytes;
}

// One whole record as it may stand in a damaged or hostile container: a header whose
// fields are biased towards what the format allows, hostile names, some content, and
// now and then a random field, random bytes over the names or a record cut short.
std::vector<uint8_t> HostileRecord(std::mt19937_64& random, int round)
{
    const bool wide = random() % 2;
    const std::u16string base = round % 2 ? u"D:\\base" : HostilePath(random);
    // Every third record names a plain file, so that the confinement check sees
    // accepted paths often and not only refusals.
    const std::u16string rest =
        round % 3 == 0 ? u"sub\\file" + std::u16string(random() % 20, u'x') + u".txt" : HostilePath(random);
    const std::u16string path = (round % 4 ? base + u"\\" : u"") + rest;
    std::vector<uint8_t> names = StoredBytes(path, wide);
    const std::vector<uint8_t> baseBytes = StoredBytes(base, wide);
    cipher::EntryHeader header{};
    header.WideNames = uint8_t(round % 9 ? wide : random() % 4);
    header.PathBytes = uint32_t(names.size());
    header.BaseBytes = uint32_t(baseBytes.size());
    names.insert(names.end(), baseBytes.begin(), baseBytes.end());
    const size_t content = size_t(random() % 64);
    header.Stat.Size = int64_t(content);
    if (round % 7 == 0) header.PathBytes = uint32_t(random() % 600);
    if (round % 11 == 0) header.BaseBytes = uint32_t(random() % 600);
    if (round % 13 == 0) header.Stat.Size = int64_t(random());
    if (round % 5 == 0) {
        for (int k = 0; k < 3 && !names.empty(); ++k) names[random() % names.size()] = uint8_t(random());
    }
    std::vector<uint8_t> record(cipher::kEntryHeaderBytes);
    uint8_t encoded[cipher::kEntryHeaderBytes];
    cipher::EncodeEntryHeader(header, encoded);
    std::memcpy(record.data(), encoded, sizeof encoded);
    record.insert(record.end(), names.begin(), names.end());
    record.resize(record.size() + content, uint8_t(random()));
    if (round % 6 == 0) record.resize(size_t(random() % (record.size() + 1)));
    return record;
}

// Whole records through both steps, as the decryption job runs them: the header
// check on the first bytes, then the names it let through, each from an exactly sized
// buffer so that the sanitizers see any read past it. The counts at the end show
// that both steps and the confinement assertion were reached, not only refusals.
TEST(EntryRecordFuzz, RandomRecordsNeverReadOutsideTheirBuffers)
{
    std::mt19937_64 random(777);
    constexpr int kRecords = kRounds / 4;
    int reachedNames = 0;
    int confinedNames = 0;
    for (int round = 0; round < kRecords; ++round) {
        const std::vector<uint8_t> record = HostileRecord(random, round);
        uint8_t header[cipher::kEntryHeaderBytes] = {};
        std::memcpy(header, record.data(), std::min(record.size(), sizeof header));
        const size_t after = record.size() > sizeof header ? record.size() - sizeof header : 0;
        const cipher::EntryHeaderCheck check = cipher::CheckEntryHeader(header, RecordKind::File, int64_t(after));
        if (check.refusal != RecordRefusal::None) continue;
        ++reachedNames;
        const size_t pathBytes = check.header.PathBytes;
        const size_t baseBytes = check.header.BaseBytes;
        ASSERT_LE(pathBytes + baseBytes, after) << "round " << round;
        const std::vector<uint8_t> path(record.begin() + sizeof header, record.begin() + sizeof header + pathBytes);
        const std::vector<uint8_t> base(record.begin() + sizeof header + pathBytes,
                                        record.begin() + sizeof header + pathBytes + baseBytes);
        const cipher::ConfinedPath confined =
            cipher::ConfineStoredNames(check.header.WideNames == 1, path, base, round % 3 ? 'Y' : 'N', Latin1ToUtf16);
        if (confined.refusal != RecordRefusal::None) {
            ASSERT_TRUE(confined.relative.empty()) << "round " << round;
            continue;
        }
        ++confinedNames;
        ASSERT_TRUE(StaysBelowTheDestination(confined.relative)) << "round " << round;
    }
    EXPECT_GT(reachedNames, kRecords / 4) << "records whose header passed";
    EXPECT_GT(confinedNames, kRecords / 20) << "records whose names were confined below the destination";
}

}  // namespace
