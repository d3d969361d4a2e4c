// A container is complete or absent: single-file containers are written under a
// temporary name and moved into place when whole, a torn temporary of an earlier
// run does not pass for a result, and a gathered run survives a file that another
// program holds for a moment when the container takes its place.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "encrypt_fixture.h"
#include "os/file_fault_seam.h"
#include "os/temporary_record.h"
#include "scratch_folder.h"
#include "torn_temporary.h"

using namespace test_support;
using os::Fault;
using os::Op;

namespace {

// Another program's handle on `path` for `milliseconds`, opened on another thread:
// it reads and writes and lets others do both, but not delete or rename the file,
// as an antivirus scanner or a preview pane does.
class HeldForAMoment {
public:
    HeldForAMoment(std::wstring path, DWORD milliseconds)
    {
        m_handle = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        m_thread = std::thread([this, milliseconds] {
            Sleep(milliseconds);
            CloseHandle(m_handle);
        });
    }
    ~HeldForAMoment() { m_thread.join(); }
    bool IsOpen() const { return m_handle != INVALID_HANDLE_VALUE; }

private:
    HANDLE m_handle = INVALID_HANDLE_VALUE;
    std::thread m_thread;
};

}  // namespace

TEST_F(EncryptTest, SingleFileContainersAreWrittenUnderATemporaryNameAndMovedIntoPlace)
{
    const std::wstring a = Source(L"a.txt", "alpha");
    const std::wstring b = Source(L"sub\\b.txt", Pattern(1048576 + 10, 3));
    BuildTable({a, b});
    AnswerSingleFile(m_dest);
    os::FaultGuard guard;

    EXPECT_EQ(view.EncryptFiles(), 0);

    // Besides the write probe, only the temporaries are created; they take their
    // names by a move.
    const std::vector<std::wstring> parts = {m_dest + L"\\a.txt.smk.vkpart", m_dest + L"\\sub\\b.txt.smk.vkpart"};
    std::vector<std::wstring> created;
    for (const std::wstring& path : guard.CalledPaths(Op::Create)) {
        if (path.find(L"$$$$$$$$.$$$.") == std::wstring::npos) created.push_back(path);
    }
    EXPECT_EQ(created, parts);
    EXPECT_EQ(guard.CalledPaths(Op::Move), parts);
    EXPECT_EQ(NamesOf(TreeOf(m_dest)), (std::vector<std::wstring>{L"a.txt.smk", L"sub\\", L"sub\\b.txt.smk"}));
    EXPECT_TRUE(ReadBack(m_dest + L"\\sub\\b.txt.smk").readable);
}

// A run that ended in the middle left a torn temporary; the next run does not take it
// for a container (no Skip), removes it as the record proves it its own, and writes
// the whole container in its place.
TEST_F(EncryptTest, ATornTemporaryOfAnEarlierRunIsNoResult)
{
    const std::wstring a = Source(L"a.txt", "alpha");
    BuildTable({a});
    LeaveTornTemporary(m_dest + L"\\a.txt.smk", "torn");
    os::TreatRecordedRunsAsEnded();
    AnswerSingleFile(m_dest);

    EXPECT_EQ(view.EncryptFiles(), 0);

    EXPECT_EQ(LinesAfterOpening(5), std::vector<std::wstring>{L"Success >>> a.txt\r\n"});
    EXPECT_EQ(NamesOf(TreeOf(m_dest)), std::vector<std::wstring>{L"a.txt.smk"});
    const StoredContainer stored = ReadBack(m_dest + L"\\a.txt.smk");
    ASSERT_TRUE(stored.readable) << stored.problem;
    EXPECT_EQ(stored.files.at(0).content, "alpha");
}

// A name is no proof: a user's own file under the name of the container's temporary
// ("a.txt.smk.vkpart", "all.smk.vkpart") stays as it is and is named once in the
// result, and the container is written whole beside it.
TEST_F(EncryptTest, AUsersFileUnderTheTemporarysNameStaysAndIsNamed)
{
    for (char gather : {'N', 'Y'}) {
        SCOPED_TRACE(gather);
        const std::wstring out = scratch.MakeFolder(gather == 'Y' ? L"gathered" : L"single");
        const std::wstring container = out + (gather == 'Y' ? L"\\all.smk" : L"\\a.txt.smk");
        const std::wstring users = container + L".vkpart";
        WriteBytes(users, "the user's own data");
        BuildTable({Source(L"a.txt", "alpha")});
        AnswerMode(gather, out);

        EXPECT_EQ(view.EncryptFiles(), 0);

        EXPECT_EQ(LinesAfterOpening(gather == 'Y' ? 6 : 5),
                  (std::vector<std::wstring>{L"Warning：一時ファイルと同じ名前のファイルがありますが、このプログラムが"
                                             L"作成したものと確認できないため残しました。---> " +
                                                 users + L"\r\n",
                                             L"Success >>> a.txt\r\n"}));
        EXPECT_EQ(ScratchFolder::ReadFile(users), "the user's own data");
        EXPECT_EQ(NamesOf(TreeOf(out)),
                  (std::vector<std::wstring>{container.substr(out.size() + 1), users.substr(out.size() + 1)}));
        EXPECT_TRUE(ReadBack(container).readable);
        theJobState->ResultLog->Clear();
    }
}

// The Save-As dialog had the user confirm the replacement of one file; when another
// file takes that name while the run writes, the container does not replace it.
TEST_F(EncryptTest, AGatheredRunReplacesOnlyTheFileTheUserConfirmed)
{
    const std::wstring container = m_dest + L"\\all.smk";
    WriteBytes(container, "the file the user agreed to replace");
    BuildTable({Source(L"a.txt", "alpha"), Source(L"big.bin", Pattern(24 * 1048576, 6))});
    AnswerGathered(container);
    std::atomic<bool> stop{false};
    std::atomic<bool> swapped{false};
    std::thread swapper([&] {
        while (!stop && !ScratchFolder::Exists(container + L".vkpart")) Sleep(1);
        if (stop) return;
        // Another file moved over it (a file made anew in its place may get the removed
        // one's index back on Linux, which NTFS never gives a second file).
        const std::wstring other = m_dest + L"\\other.bin";
        WriteBytes(other, "another file, written meanwhile");
        swapped = MoveFileExW(other.c_str(), container.c_str(), MOVEFILE_REPLACE_EXISTING) != FALSE;
    });

    const int result = view.EncryptFiles();
    stop = true;
    swapper.join();

    ASSERT_TRUE(swapped) << "the swapper never saw the temporary";
    EXPECT_NE(result, 0);
    EXPECT_TRUE(ScratchFolder::ReadFile(container) == "another file, written meanwhile");
    EXPECT_EQ(NamesOf(TreeOf(m_dest)), std::vector<std::wstring>{L"all.smk"});
}

TEST_F(EncryptTest, AMoveIntoPlaceThatMeetsABusyFileIsTriedAgain)
{
    for (char gather : {'Y', 'N'}) {
        SCOPED_TRACE(gather);
        const std::wstring out = scratch.MakeFolder(gather == 'Y' ? L"gathered" : L"single");
        BuildTable({Source(L"a.txt", "alpha")});
        AnswerMode(gather, out);
        os::FaultGuard guard;
        const size_t busy = guard.Add(Fault::Fail(Op::Move, ERROR_ACCESS_DENIED).FirstCalls(2));

        EXPECT_EQ(view.EncryptFiles(), 0);

        EXPECT_EQ(guard.TimesFired(busy), 2);
        EXPECT_EQ(guard.Calls(Op::Move), 3);
        const std::wstring container = out + (gather == 'Y' ? L"\\all.smk" : L"\\a.txt.smk");
        EXPECT_EQ(NamesOf(TreeOf(out)), std::vector<std::wstring>{container.substr(out.size() + 1)});
        EXPECT_TRUE(ReadBack(container).readable);
        theJobState->ResultLog->Clear();
    }
}

// The file the gathered container replaces is held open, without the right to
// delete it, for about a second while the container is put in its place: the move
// waits for it, and the run is not lost.
TEST_F(EncryptTest, AHandleHeldOnTheTargetForAMomentDoesNotLoseAGatheredRun)
{
    const std::wstring container = m_dest + L"\\all.smk";
    WriteBytes(container, "an earlier container, held by a scanner");
    BuildTable({Source(L"a.txt", "alpha"), Source(L"b.txt", Pattern(300000, 4))});
    AnswerGathered(container);

    int result = -1;
    {
        HeldForAMoment held(container, 1000);
        ASSERT_TRUE(held.IsOpen());
        // Without the retries the replacing move fails at once while the handle lives.
        const std::wstring probe = m_dest + L"\\probe.bin";
        WriteBytes(probe, "p");
        EXPECT_FALSE(MoveFileExW(probe.c_str(), container.c_str(), MOVEFILE_REPLACE_EXISTING));
        DeleteFileW(probe.c_str());
        os::FaultGuard guard;  // records the tries of the move
        result = view.EncryptFiles();
        EXPECT_GT(guard.Calls(Op::Move), 1) << "the move never met the held handle";
    }

    EXPECT_EQ(result, 0);
    EXPECT_EQ(LinesAfterOpening(6), (std::vector<std::wstring>{L"Success >>> a.txt\r\n", L"Success >>> b.txt\r\n"}));
    EXPECT_EQ(NamesOf(TreeOf(m_dest)), std::vector<std::wstring>{L"all.smk"});
    const StoredContainer stored = ReadBack(container);
    ASSERT_TRUE(stored.readable) << stored.problem;
    EXPECT_EQ(stored.files.size(), 2u);
}

// Another program opens the new container's temporary as soon as it appears (as a
// scanner does with a new file) and holds it, without the right to delete or rename
// it, for about a second: the move into place waits for it, and the run is not lost.
TEST_F(EncryptTest, AHandleHeldOnTheTemporaryForAMomentDoesNotLoseAGatheredRun)
{
    const std::wstring container = m_dest + L"\\all.smk";
    const std::wstring part = container + L".vkpart";
    // Many chunks, each flushed: the watcher has time to find the temporary.
    BuildTable({Source(L"a.txt", "alpha"), Source(L"big.bin", Pattern(24 * 1048576, 6))});
    AnswerGathered(container);
    std::atomic<bool> stop{false};
    std::atomic<bool> held{false};
    std::thread watcher([&] {
        while (!stop) {
            HANDLE handle = CreateFileW(part.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
            if (handle != INVALID_HANDLE_VALUE) {
                held = true;
                Sleep(1000);
                CloseHandle(handle);
                return;
            }
            Sleep(1);
        }
    });

    os::FaultGuard guard;  // records the tries of the move
    const int result = view.EncryptFiles();
    stop = true;
    watcher.join();

    ASSERT_TRUE(held) << "the watcher never found the temporary";
    EXPECT_EQ(result, 0);
    EXPECT_GT(guard.Calls(Op::Move), 1) << "the move never met the held handle";
    EXPECT_EQ(LinesAfterOpening(6), (std::vector<std::wstring>{L"Success >>> a.txt\r\n", L"Success >>> big.bin\r\n"}));
    EXPECT_EQ(NamesOf(TreeOf(m_dest)), std::vector<std::wstring>{L"all.smk"});
    const StoredContainer stored = ReadBack(container);
    ASSERT_TRUE(stored.readable) << stored.problem;
    EXPECT_EQ(stored.files.size(), 2u);
}
