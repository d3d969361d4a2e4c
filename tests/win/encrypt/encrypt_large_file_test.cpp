// A file over 4 GiB through the encryption job: a 4.5 GiB sparse source with marks
// at both ends and across the 4 GiB boundary becomes a single-file container whose
// header, entry size field and every enciphered chunk are checked against the source
// byte for byte, and the progress bar runs one step per chunk and ends full.
//
// The container is written in full (4.5 GiB on the disk, some minutes under Wine), so
// the test runs only when VORNAKEL_LARGE_FILE_TEST=1 (scripts/large-file-test.sh).
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cipher/buffer_cipher.h"
#include "cipher/container_header.h"
#include "cipher/record_codec.h"
#include "encrypt_fixture.h"
#include "resources/resource_ids.h"

using namespace test_support;

namespace {

constexpr uint64_t kChunk = 1048576;
constexpr uint64_t kFourGiB = 4ull << 30;
constexpr uint64_t kSize = kFourGiB + (kFourGiB >> 3);   // 4.5 GiB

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
        if (!ReadFile(file, static_cast<char*>(buffer) + total, length - total, &got, nullptr) || got == 0) return false;
        total += got;
    }
    return true;
}

class LargeFileTest : public EncryptTest {
protected:
    void SetUp() override
    {
        const char* wanted = std::getenv("VORNAKEL_LARGE_FILE_TEST");
        if (wanted == nullptr || std::string(wanted) != "1") GTEST_SKIP() << "set VORNAKEL_LARGE_FILE_TEST=1 to run";
        EncryptTest::SetUp();
    }
};

}  // namespace

TEST_F(LargeFileTest, SourceOverFourGiBIsStoredWholeChunkByChunk)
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
    EXPECT_EQ(static_cast<uint64_t>(m_progress->m_upper), kSize / kChunk);
    m_progress->PaintNow();
    EXPECT_EQ(static_cast<uint64_t>(m_progress->m_bar.GetPos()), kSize / kChunk);
    EXPECT_EQ(m_progress->GetItemText(IDC_PROGRESS_PERCENT), L"100%");

    HANDLE container = CreateFileW((m_dest + L"\\large.bin.smk").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    HANDLE plain = CreateFileW(source.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                               FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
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

    std::vector<char> stored(kChunk);
    std::vector<char> original(kChunk);
    uint64_t differingChunks = 0;
    std::string marksSeen;
    for (uint64_t offset = 0; offset < kSize; offset += kChunk) {
        const DWORD length = static_cast<DWORD>(std::min<uint64_t>(kChunk, kSize - offset));
        ASSERT_TRUE(ReadExactly(container, stored.data(), length)) << "chunk at " << offset;
        ASSERT_TRUE(ReadExactly(plain, original.data(), length));
        cipher::DecipherBuffer(stored.data(), length, kKey);
        if (std::memcmp(stored.data(), original.data(), length) != 0) ++differingChunks;
        for (const Mark& mark : Marks()) {
            for (size_t k = 0; k < mark.bytes.size(); ++k) {
                const uint64_t at = mark.offset + k;
                if (at >= offset && at < offset + length) marksSeen += stored[at - offset];
            }
        }
    }
    char extra = 0;
    DWORD got = 0;
    EXPECT_TRUE(ReadFile(container, &extra, 1, &got, nullptr) && got == 0) << "bytes after the content";
    CloseHandle(container);
    CloseHandle(plain);
    EXPECT_EQ(differingChunks, 0u);
    EXPECT_EQ(marksSeen, "BEGIN of the large sourceACROSS the 4 GiB lineEND");
}
