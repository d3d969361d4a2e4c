// A file over 4 GiB through both jobs: a 4.5 GiB sparse source with marks at both
// ends and across the 4 GiB boundary becomes a single-file container whose header,
// entry size field and every enciphered chunk are checked against the source byte
// for byte; the container is then restored, and the restored file is compared with
// the source byte for byte, with its size and write time. In both jobs the progress
// bar runs one step per chunk and ends full.
//
// The container and the restored file are written in full (9 GiB on the disk, many
// minutes under Wine), so the test runs only when VORNAKEL_LARGE_FILE_TEST=1
// (scripts/large-file-test.sh).
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cipher/buffer_cipher.h"
#include "cipher/container_header.h"
#include "cipher/record_codec.h"
#include "decrypt_fixture.h"
#include "resources/resource_ids.h"

using namespace test_support;

namespace {

constexpr uint64_t kChunk = 1048576;
constexpr uint64_t kFourGiB = 4ull << 30;
constexpr uint64_t kSize = kFourGiB + (kFourGiB >> 3);  // 4.5 GiB

struct Mark {
    uint64_t offset;
    std::string bytes;
};

const std::vector<Mark>& Marks()
{
    static const std::vector<Mark> marks = {
        {0, "BEGIN of the large source"},
        {kFourGiB - 7, "ACROSS the 4 GiB line"},
        {kSize - 3, "END"},
    };
    return marks;
}

bool WriteAt(HANDLE file, uint64_t offset, const std::string& bytes)
{
    LARGE_INTEGER position{};
    position.QuadPart = static_cast<LONGLONG>(offset);
    DWORD written = 0;
    return SetFilePointerEx(file, position, nullptr, FILE_BEGIN) &&
           WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
           written == bytes.size();
}

// A sparse file of kSize bytes: its length set without writing, then the marks.
bool MakeSparseSource(const std::wstring& path)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER end{};
    end.QuadPart = static_cast<LONGLONG>(kSize);
    bool made = SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && SetEndOfFile(file);
    for (const Mark& mark : Marks()) made = made && WriteAt(file, mark.offset, mark.bytes);
    CloseHandle(file);
    return made;
}

bool ReadExactly(HANDLE file, void* buffer, DWORD length)
{
    DWORD total = 0;
    while (total < length) {
        DWORD got = 0;
        if (!ReadFile(file, static_cast<char*>(buffer) + total, length - total, &got, nullptr) || got == 0)
            return false;
        total += got;
    }
    return true;
}

HANDLE OpenForReading(const std::wstring& path)
{
    return CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN,
                       nullptr);
}

// The marks as they appear in `chunk`, the bytes at `offset` onwards.
std::string MarksIn(const std::vector<char>& chunk, uint64_t offset, uint64_t length)
{
    std::string seen;
    for (const Mark& mark : Marks()) {
        for (size_t k = 0; k < mark.bytes.size(); ++k) {
            const uint64_t at = mark.offset + k;
            if (at >= offset && at < offset + length) seen += chunk[at - offset];
        }
    }
    return seen;
}

const std::string kAllMarks = "BEGIN of the large sourceACROSS the 4 GiB lineEND";

uint64_t WholeSeconds(const FILETIME& time)
{
    return ((static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime) / 10000000;
}

// Whether `file` is at its end.
bool AtEnd(HANDLE file)
{
    char extra = 0;
    DWORD got = 0;
    return ReadFile(file, &extra, 1, &got, nullptr) && got == 0;
}

// What reading kSize bytes of content from a copy and from the source, chunk by
// chunk, found.
struct ChunkComparison {
    bool readWhole = false;  // both gave every byte
    uint64_t differingChunks = 0;
    std::string marksSeen;       // the marks' bytes as the copy holds them
    bool copyEndsThere = false;  // the copy has no bytes after the content
};

// Compares the next kSize bytes of `copy` (deciphered chunk by chunk under
// `decipherKey` unless that is null) with those of `plain`.
ChunkComparison CompareChunks(HANDLE copy, HANDLE plain, const char* decipherKey)
{
    ChunkComparison result;
    std::vector<char> copied(kChunk);
    std::vector<char> original(kChunk);
    for (uint64_t offset = 0; offset < kSize; offset += kChunk) {
        const DWORD length = static_cast<DWORD>(std::min<uint64_t>(kChunk, kSize - offset));
        if (!ReadExactly(copy, copied.data(), length) || !ReadExactly(plain, original.data(), length)) return result;
        if (decipherKey != nullptr) cipher::DecipherBuffer(copied.data(), length, decipherKey);
        if (std::memcmp(copied.data(), original.data(), length) != 0) ++result.differingChunks;
        result.marksSeen += MarksIn(copied, offset, length);
    }
    result.readWhole = true;
    result.copyEndsThere = AtEnd(copy);
    return result;
}

void ExpectSameContent(const ChunkComparison& comparison)
{
    EXPECT_TRUE(comparison.readWhole);
    EXPECT_EQ(comparison.differingChunks, 0u);
    EXPECT_EQ(comparison.marksSeen, kAllMarks);
    EXPECT_TRUE(comparison.copyEndsThere) << "bytes after the content";
}

class LargeFileTest : public DecryptTest {
protected:
    void SetUp() override
    {
        const char* wanted = std::getenv("VORNAKEL_LARGE_FILE_TEST");
        if (wanted == nullptr || std::string(wanted) != "1")
            GTEST_SKIP() << "a file over 4 GiB needs about 10 GiB of disk and many minutes: "
                            "scripts/large-file-test.sh runs it (VORNAKEL_LARGE_FILE_TEST=1)";
        DecryptTest::SetUp();
    }

    // The bar of the last file: one unit per chunk, full, at 100%.
    void ExpectBarFull()
    {
        EXPECT_EQ(static_cast<uint64_t>(m_progress->m_upper), kSize / kChunk);
        m_progress->PaintNow();
        EXPECT_EQ(static_cast<uint64_t>(m_progress->m_bar.GetPos()), kSize / kChunk);
        EXPECT_EQ(m_progress->GetItemText(IDC_PROGRESS_PERCENT), L"100%");
    }
};

}  // namespace

TEST_F(LargeFileTest, SourceOverFourGiBIsStoredAndRestoredWhole)
{
    const std::wstring source = m_source + L"\\large.bin";
    ASSERT_TRUE(MakeSparseSource(source));
    BuildTable({source});
    ASSERT_EQ(static_cast<uint64_t>(m_table[0].Header.Stat.Size), kSize);
    AnswerSingleFile(m_dest);
    const int result = view.EncryptFiles();

    ASSERT_EQ(result, 0);
    EXPECT_EQ(LinesAfterOpening(5), std::vector<std::wstring>{L"Success >>> large.bin\r\n"});
    // The bar runs over one unit per chunk (4,608 fit its 16-bit bounds) and ends
    // full, not started over by the step of the entry header.
    ExpectBarFull();

    const std::wstring containerPath = m_dest + L"\\large.bin.smk";
    HANDLE container = OpenForReading(containerPath);
    HANDLE plain = OpenForReading(source);
    ASSERT_NE(container, INVALID_HANDLE_VALUE);
    ASSERT_NE(plain, INVALID_HANDLE_VALUE);

    uint8_t headerBytes[cipher::kContainerHeaderBytes];
    ASSERT_TRUE(ReadExactly(container, headerBytes, sizeof headerBytes));
    cipher::ContainerHeader header{};
    ASSERT_EQ(cipher::ReadContainerHeader(headerBytes, sizeof headerBytes, theJobState->HeaderKey, header),
              cipher::HeaderCheck::Container);
    EXPECT_EQ(header.Kind, 'N');
    EXPECT_EQ(header.FileCount, 1);
    EXPECT_EQ(static_cast<uint64_t>(header.ByteTotal), kSize);

    uint8_t entryBytes[cipher::kEntryHeaderBytes];
    ASSERT_TRUE(ReadExactly(container, entryBytes, sizeof entryBytes));
    cipher::DecipherBuffer(entryBytes, sizeof entryBytes, kKey);
    const cipher::EntryHeader entry = cipher::DecodeEntryHeader(entryBytes);
    EXPECT_EQ(static_cast<uint64_t>(entry.Stat.Size), kSize);
    std::vector<char> names(entry.PathBytes + entry.BaseBytes);
    ASSERT_TRUE(ReadExactly(container, names.data(), static_cast<DWORD>(names.size())));

    ExpectSameContent(CompareChunks(container, plain, kKey));
    CloseHandle(container);
    CloseHandle(plain);

    // The restore: the single-file container comes back beside itself.
    theJobState->ResultLog->Clear();
    AnswerKey();
    ASSERT_EQ(Decrypt(containerPath), 0);
    ASSERT_FALSE(Log().empty());
    EXPECT_EQ(Log().back(), L"Success >>> large.bin\r\n");
    ExpectBarFull();

    const std::wstring restoredPath = m_dest + L"\\large.bin";
    WIN32_FILE_ATTRIBUTE_DATA restoredData{};
    WIN32_FILE_ATTRIBUTE_DATA sourceData{};
    ASSERT_TRUE(GetFileAttributesExW(restoredPath.c_str(), GetFileExInfoStandard, &restoredData));
    ASSERT_TRUE(GetFileAttributesExW(source.c_str(), GetFileExInfoStandard, &sourceData));
    EXPECT_EQ((static_cast<uint64_t>(restoredData.nFileSizeHigh) << 32) | restoredData.nFileSizeLow, kSize);
    // The container keeps whole seconds.
    EXPECT_EQ(WholeSeconds(restoredData.ftLastWriteTime), WholeSeconds(sourceData.ftLastWriteTime));

    HANDLE restored = OpenForReading(restoredPath);
    plain = OpenForReading(source);
    ASSERT_NE(restored, INVALID_HANDLE_VALUE);
    ASSERT_NE(plain, INVALID_HANDLE_VALUE);
    ExpectSameContent(CompareChunks(restored, plain, nullptr));
    CloseHandle(restored);
    CloseHandle(plain);
}
