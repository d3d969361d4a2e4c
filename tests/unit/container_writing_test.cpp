// Composing and writing records for a container: the stored name forms, the status
// block, and the spans as the readers take them apart again.
#include <gtest/gtest.h>

#include <cstring>

#include "cipher/buffer_cipher.h"
#include "cipher/code_page_932.h"
#include "cipher/container_header.h"
#include "cipher/container_writing.h"
#include "cipher/entry_record.h"

namespace {

// Fields of the packed records are compared through a copy: gtest binds references,
// which a misaligned field must not get.
template <class T> T Copy(T value)
{
    return value;
}

// Keeps every accepted span in `data`, in order. `failAfter` is how many more writes succeed: each
// success lowers it by one, and once it is zero Write returns false and appends nothing, so
// setting it to 0 fails the very first write.
class MemorySink : public cipher::SpanSink {
public:
    bool Write(const void* bytes, std::size_t length) override
    {
        if (failAfter == 0) return false;
        --failAfter;
        data.append(static_cast<const char*>(bytes), length);
        return true;
    }
    std::string data;
    int failAfter = 1000;
};

// The path and its base are stored in one form together. The Japanese path fits code page 932 and
// stays narrow, while an é in the path or in the base makes both wide. Each composed name must
// convert back to exactly the path it came from.
TEST(StoredEntry, NamesAreNarrowWhenBothFitCodePage932ElseBothWide)
{
    struct Case {
        std::u16string path, base;
        bool wide;
        cipher::NameComposition result;
    };
    const std::u16string long260(260, u'a');
    const std::vector<Case> cases = {
        {u"Z:\\d\\日本語.txt", u"Z:\\d", false, cipher::NameComposition::Composed},
        {u"Z:\\d\\é.txt", u"Z:\\d", true, cipher::NameComposition::Composed},
        {u"Z:\\é\\a.txt", u"Z:\\é", true, cipher::NameComposition::Composed},
        // 130 double-byte characters: 260 bytes narrow, so wide.
        {u"Z:\\" + std::u16string(130, u'日'), u"Z:", true, cipher::NameComposition::Composed},
        {u"Z:\\" + long260, u"Z:", false, cipher::NameComposition::TooLong},
        {u"Z:\\a\xD800", u"Z:", false, cipher::NameComposition::BadSurrogate},
    };
    for (const Case& c : cases) {
        cipher::StoredNames names;
        EXPECT_EQ(cipher::ComposeStoredNames(c.path, c.base, names), c.result);
        if (c.result != cipher::NameComposition::Composed) continue;
        EXPECT_EQ(names.wide, c.wide);
        std::u16string back;
        const auto* bytes = reinterpret_cast<const uint8_t*>(names.path.data());
        EXPECT_EQ(cipher::StoredNameToUtf16({bytes, names.path.size()}, names.wide, cipher::Cp932ToUtf16, back),
                  cipher::RecordRefusal::None);
        EXPECT_TRUE(back == c.path);
    }
}

// The mode follows the run-time library's stat bits. 0x8000 marks a regular file; with read-only
// set it keeps only the read bits, 0x124 (octal 444), and without it 0x1B6 (octal 666). A folder
// gets 0x4000 plus 0x1FF (octal 777). Drive z gives 25, counting a as 0, and both device fields
// carry that number.
TEST(StoredEntry, StatusBlockIsFilledAsTheRunTimeLibraryDoes)
{
    cipher::SourceFacts facts;
    facts.attributes = cipher::kAttributeArchive | cipher::kAttributeReadOnly;
    // Five billion needs more than 32 bits, so Size must hold the value whole.
    facts.size = 5000000000;
    facts.accessTime = 1;
    facts.writeTime = 2;
    facts.creationTime = 3;
    facts.driveNumber = cipher::DriveNumberOf(u"z:\\x");
    cipher::StatBlock stat = cipher::MakeStatBlock(facts);
    EXPECT_EQ(Copy(stat.Mode), 0x8124);
    EXPECT_EQ(Copy(stat.Device), 25u);
    EXPECT_EQ(Copy(stat.DeviceAgain), 25u);
    EXPECT_EQ(Copy(stat.LinkCount), 1);
    EXPECT_EQ(Copy(stat.Size), 5000000000);
    EXPECT_EQ(Copy(stat.AccessTime), 1);
    EXPECT_EQ(Copy(stat.WriteTime), 2);
    EXPECT_EQ(Copy(stat.CreationTime), 3);
    facts.attributes = cipher::kAttributeArchive;
    EXPECT_EQ(Copy(cipher::MakeStatBlock(facts).Mode), 0x81B6);
    // facts.size is still five billion here, yet the folder's Size is expected to be 0.
    facts.folder = true;
    const cipher::EntryHeader folder = cipher::MakeEntryHeader(cipher::StoredNames{}, facts);
    EXPECT_EQ(Copy(folder.Stat.Mode), 0x41FF);
    EXPECT_EQ(Copy(folder.Stat.Size), 0);
    EXPECT_EQ(Copy(folder.Attributes) & cipher::kAttributeFolder, cipher::kAttributeFolder);
    // A UNC path has no drive letter, so it gives 0.
    EXPECT_EQ(cipher::DriveNumberOf(u"\\\\server\\share"), 0u);
}

// What a writer writes, a reader takes apart span by span: header, entry header,
// strings and content in chunks that each restart the key stream.
TEST(ContainerWriting, SpansReadBackUnderTheKeysThatWroteThem)
{
    MemorySink sink;
    // Records are enciphered under "abcd". "VornaKey" is the string that ReadContainerHeader is
    // given below to read the header back.
    cipher::ContainerWriter writer(sink, "abcd", "VornaKey");
    ASSERT_TRUE(writer.WriteHeader('N', 1, 1048577));
    cipher::StoredNames names;
    ASSERT_EQ(cipher::ComposeStoredNames(u"C:\\d\\x.txt", u"C:\\d", names), cipher::NameComposition::Composed);
    cipher::SourceFacts facts;
    facts.size = 1048577;
    ASSERT_TRUE(writer.WriteRecord(cipher::MakeEntryHeader(names, facts), names));
    std::vector<uint8_t> chunk(1048576, 0x41);
    ASSERT_TRUE(writer.WriteChunk(chunk.data(), 1048576));
    uint8_t last = 0x42;
    ASSERT_TRUE(writer.WriteChunk(&last, 1));
    // This length is longer than one chunk, so the call is refused, and the size check below
    // confirms that nothing reached the sink.
    EXPECT_FALSE(writer.WriteChunk(chunk.data(), 1048577));

    std::string bytes = sink.data;
    // The expected total is 49 header bytes, 69 entry-header bytes, 10 bytes for the path
    // C:\d\x.txt, 4 for the base C:\d, and then 1048577 content bytes.
    ASSERT_EQ(bytes.size(), 49u + 69u + 10u + 4u + 1048577u);
    cipher::ContainerHeader header{};
    ASSERT_EQ(cipher::ReadContainerHeader(bytes.data(), bytes.size(), "VornaKey", header),
              cipher::HeaderCheck::Container);
    EXPECT_TRUE(cipher::KeyMatchesHeader(header, "abcd"));
    EXPECT_EQ(Copy(header.Kind), 'N');
    EXPECT_EQ(Copy(header.ByteTotal), 1048577);
    uint8_t entry[69];
    // The entry header is its own enciphered span, so it deciphers alone, starting from its first
    // byte.
    std::memcpy(entry, bytes.data() + 49, 69);
    cipher::DecipherBuffer(entry, 69, "abcd");
    const cipher::EntryHeaderCheck check =
        cipher::CheckEntryHeader(entry, cipher::RecordKind::File, static_cast<int64_t>(bytes.size()) - 49 - 69);
    EXPECT_EQ(check.refusal, cipher::RecordRefusal::None);
    EXPECT_EQ(Copy(check.header.PathBytes), 10u);
    std::string path = bytes.substr(49 + 69, 10);
    cipher::DecipherBuffer(path.data(), 10, "abcd");
    EXPECT_EQ(path, "C:\\d\\x.txt");
    std::string second = bytes.substr(bytes.size() - 1);
    cipher::DecipherBuffer(second.data(), 1, "abcd");
    EXPECT_EQ(second, "B");  // the last chunk starts the key stream again

    MemorySink failing;
    failing.failAfter = 0;
    // A sink that refuses its first write makes WriteHeader fail, and a writer that has already
    // written its header refuses a second one.
    EXPECT_FALSE(cipher::ContainerWriter(failing, "abcd", "VornaKey").WriteHeader('Y', 0, 0));
    EXPECT_FALSE(writer.WriteHeader('X', 0, 0));
}

}  // namespace
