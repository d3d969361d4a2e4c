// A source that grew after its status was read. The run opens sources with read
// sharing only, so no other program can grow one while it is read; the seam gives
// the status a smaller size instead, which is what a file that grew right after its
// status was taken looks like. The container stores exactly the size the encryption
// started with (so every later entry stays where readers look for it), and the log
// says so in a Warning line. (A source that ends before its size is an Error that
// stops the run: encrypt_failures_test.cpp.)
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "os/file_fault_seam.h"
#include "encrypt_fixture.h"

using namespace test_support;
using os::Fault;
using os::Op;

namespace {

constexpr wchar_t kSizeChangedLine[] =
    L"Warning：暗号化中にファイルのサイズが変わりました。暗号化を始めたときのサイズまで暗号化しました。増えた分のデータ"
    L"は暗号ファイルに含まれていません。---> grow.bin\r\n";
// More than one chunk, and not a whole number of chunks.
constexpr DWORD kSizeAtStart = 1048576 + 1000;
constexpr size_t kSizeOnDisk = 2 * 1048576 + 512;

class EncryptSizeChangeTest : public EncryptTest {};

TEST_F(EncryptSizeChangeTest, SourceThatGrewIsStoredToItsSizeAtTheStartWithAWarning)
{
    for (const char gather : {'Y', 'N'}) {
        SCOPED_TRACE(gather);
        const std::wstring dest = scratch.MakeFolder(gather == 'Y' ? L"destY" : L"destN");
        const std::string grownBytes = Pattern(kSizeOnDisk, 5);
        const std::vector<std::wstring> sources = {
            Source(gather == 'Y' ? L"Y\\a.txt" : L"N\\a.txt", "first"),
            Source(gather == 'Y' ? L"Y\\grow.bin" : L"N\\grow.bin", grownBytes),
            Source(gather == 'Y' ? L"Y\\c.txt" : L"N\\c.txt", Pattern(3000, 6)),
        };
        std::vector<SourceState> before;
        for (const std::wstring& source : sources) before.push_back(SourceState::Of(source));
        BuildTable(sources);
        AnswerMode(gather, dest);
        os::FaultGuard guard;
        const size_t stale = guard.Add(Fault::Short(Op::Stat, kSizeAtStart).ForPath(L"\\grow.bin"));

        EXPECT_EQ(view.EncryptFiles(), 0);

        EXPECT_GE(guard.TimesFired(stale), 1);
        EXPECT_EQ(LinesAfterOpening(gather == 'Y' ? 6 : 5),
                  (std::vector<std::wstring>{L"Success >>> a.txt\r\n", kSizeChangedLine, L"Success >>> grow.bin\r\n",
                                             L"Success >>> c.txt\r\n"}));
        std::vector<StoredEntry> stored;
        if (gather == 'Y') {
            const StoredContainer container = ReadBack(dest + L"\\all.smk");
            ASSERT_TRUE(container.readable) << container.problem;
            EXPECT_EQ(container.fileCount, 3);
            EXPECT_EQ(container.byteTotal, 5 + static_cast<int64_t>(kSizeAtStart) + 3000);
            stored = container.files;
        } else {
            for (const wchar_t* name : {L"a.txt", L"grow.bin", L"c.txt"}) {
                const StoredContainer container = ReadBack(dest + L"\\" + name + L".smk");
                ASSERT_TRUE(container.readable) << container.problem;
                ASSERT_EQ(container.files.size(), 1u);
                EXPECT_EQ(container.byteTotal, container.files[0].size);
                stored.push_back(container.files[0]);
            }
        }
        ASSERT_EQ(stored.size(), 3u);
        EXPECT_EQ(stored[0].content, "first");
        EXPECT_EQ(stored[1].size, static_cast<int64_t>(kSizeAtStart));
        EXPECT_TRUE(stored[1].content == grownBytes.substr(0, kSizeAtStart)) << "not the first bytes of the source";
        // The entry after the grown one is read from where its header says it starts.
        EXPECT_TRUE(stored[2].content == Pattern(3000, 6));
        for (size_t i = 0; i < sources.size(); ++i) EXPECT_TRUE(SourceState::Of(sources[i]) == before[i]);
        theJobState->ResultLog->Clear();
    }
}

}  // namespace
