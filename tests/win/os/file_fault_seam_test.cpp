// The fault seam: chosen failures with chosen codes, short transfers, the n-th call,
// path matching (also for calls on handles), and a clean reset by the guard.
#include "os/file_fault_seam.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "os/busy_retry.h"
#include "os/file_services.h"
#include "os/zone_mark.h"
#include "narrow_code_page.h"
#include "scratch_folder.h"

using os::Fault;
using os::FaultGuard;
using os::Op;
using test_support::ScratchFolder;

namespace {

// Returns the byte count that os::Write reports and ignores its success flag, so a refused write
// shows up as 0 and a shortened one as the shortened count.
DWORD WriteText(HANDLE file, const std::string& text)
{
    DWORD moved = 0;
    os::Write(file, text.data(), static_cast<DWORD>(text.size()), &moved);
    return moved;
}

}  // namespace

TEST(FileFaultSeam, ChosenCreateFailsWithWriteProtectAndCreatesNothing)
{
    ScratchFolder scratch;
    // The filter "PROBE" matches this lower-case name, so the test expects path filters to ignore
    // case and to match part of a path.
    const std::wstring target = scratch / L"probe.$$$";
    const std::wstring other = scratch / L"other.txt";
    FaultGuard guard;
    const size_t fault = guard.Add(Fault::Fail(Op::Create, ERROR_WRITE_PROTECT).ForPath(L"PROBE"));

    // Clearing the last error first means any code read afterwards was set by the refused call
    // itself.
    SetLastError(0);
    EXPECT_EQ(os::CreateForWriting(target.c_str(), os::IfExists::Fail), INVALID_HANDLE_VALUE);
    EXPECT_EQ(os::LastError(), static_cast<DWORD>(ERROR_WRITE_PROTECT));
    EXPECT_FALSE(ScratchFolder::Exists(target));

    os::FileHandle unaffected(os::CreateForWriting(other.c_str(), os::IfExists::Fail));
    EXPECT_TRUE(unaffected.IsOpen()) << "a path filter leaves other paths alone";
    // The create of other.txt does not count: only the filtered path fired the fault.
    EXPECT_EQ(guard.TimesFired(fault), 1);
}

TEST(FileFaultSeam, ShortWriteMovesOnlyThePermittedBytes)
{
    ScratchFolder scratch;
    const std::wstring file = scratch / L"short.bin";
    FaultGuard guard;
    // No OnCall or ForPath is given, so any write is limited to 10 bytes; the 49-byte header below
    // moves only 10 and still reports success.
    guard.Add(Fault::Short(Op::Write, 10));
    os::FileHandle out(os::CreateForWriting(file.c_str(), os::IfExists::Fail));

    DWORD moved = 0;
    const std::string header(49, 'H');
    EXPECT_TRUE(os::Write(out.Get(), header.data(), 49, &moved)) << "a short write reports success";
    EXPECT_EQ(moved, 10u);
    // Reset gives up the handle before the file is read back from disk.
    out.Reset();
    EXPECT_EQ(ScratchFolder::ReadFile(file), std::string(10, 'H')) << "the disk holds what was reported";
}

TEST(FileFaultSeam, ShortReadMovesTheFilePositionByWhatItReports)
{
    ScratchFolder scratch;
    const std::wstring file = scratch.WriteFile(L"data.bin", "0123456789");
    FaultGuard guard;
    // OnCall(1) shortens only the first read, to 4 of the 16 bytes asked. The second read starts
    // at "4", which shows that the position moved by the 4 bytes reported, not by the 16 asked.
    guard.Add(Fault::Short(Op::Read, 4).OnCall(1));
    os::FileHandle in(os::OpenForReading(file.c_str()));

    char buffer[16] = {};
    DWORD got = 0;
    EXPECT_TRUE(os::Read(in.Get(), buffer, sizeof buffer, &got));
    EXPECT_EQ(std::string(buffer, got), "0123");
    EXPECT_TRUE(os::Read(in.Get(), buffer, sizeof buffer, &got));
    EXPECT_EQ(std::string(buffer, got), "456789");
}

TEST(FileFaultSeam, ShortStatusReportsAtMostTheGivenSizeAndKeepsTheRest)
{
    ScratchFolder scratch;
    const std::wstring grown = scratch.WriteFile(L"grown.bin", "0123456789");
    const std::wstring small = scratch.WriteFile(L"small.bin", "012");
    cipher::StatBlock real{};
    ASSERT_TRUE(os::Stat(grown.c_str(), &real));
    FaultGuard guard;
    // The size reported is the smaller of the real size and 4: 10 becomes 4 and 3 stays 3. Both
    // calls still count as firings, 2 in all.
    const size_t fault = guard.Add(Fault::Short(Op::Stat, 4));

    cipher::StatBlock stale{};
    EXPECT_TRUE(os::Stat(grown.c_str(), &stale));
    EXPECT_EQ(int64_t{stale.Size}, 4);
    EXPECT_EQ(int64_t{stale.WriteTime}, int64_t{real.WriteTime}) << "only the size is stale";
    EXPECT_EQ(unsigned{stale.Mode}, unsigned{real.Mode});
    cipher::StatBlock smaller{};
    EXPECT_TRUE(os::Stat(small.c_str(), &smaller));
    EXPECT_EQ(int64_t{smaller.Size}, 3) << "a size below the limit stays as it is";
    EXPECT_EQ(guard.TimesFired(fault), 2);
    // The file itself is untouched: it holds more than its status says.
    EXPECT_EQ(ScratchFolder::ReadFile(grown), "0123456789");
}

TEST(FileFaultSeam, OnlyTheNthMatchingCallFails)
{
    ScratchFolder scratch;
    FaultGuard guard;
    // OnCall(2) counts the matching calls: the first and third writes pass, the second fails, so
    // the file ends as "onethree".
    const size_t fault = guard.Add(Fault::Fail(Op::Write, ERROR_DISK_FULL).OnCall(2));
    os::FileHandle out(os::CreateForWriting((scratch / L"n.bin").c_str(), os::IfExists::Fail));

    EXPECT_EQ(WriteText(out.Get(), "one"), 3u);
    // Starts at 99 so the test can see that a refused write resets the count to 0.
    DWORD moved = 99;
    SetLastError(0);
    EXPECT_FALSE(os::Write(out.Get(), "two", 3, &moved));
    EXPECT_EQ(moved, 0u);
    EXPECT_EQ(os::LastError(), static_cast<DWORD>(ERROR_DISK_FULL));
    EXPECT_EQ(WriteText(out.Get(), "three"), 5u);
    out.Reset();

    EXPECT_EQ(guard.TimesFired(fault), 1);
    // Every write counts as a call, including the refused one, which makes 3.
    EXPECT_EQ(guard.Calls(Op::Write), 3);
    EXPECT_EQ(ScratchFolder::ReadFile(scratch / L"n.bin"), "onethree");
}

TEST(FileFaultSeam, HandleCallsMatchThePathTheHandleWasOpenedWith)
{
    ScratchFolder scratch;
    FaultGuard guard;
    // The filter names a path, yet it fires for a write through a handle, because the seam ties
    // each handle to the path it was opened with.
    guard.Add(Fault::Fail(Op::Write, ERROR_WRITE_FAULT).ForPath(L"container.smk"));
    os::FileHandle container(os::CreateForWriting((scratch / L"container.smk").c_str(), os::IfExists::Fail));
    os::FileHandle log(os::CreateForWriting((scratch / L"log.txt").c_str(), os::IfExists::Fail));

    DWORD moved = 0;
    EXPECT_FALSE(os::Write(container.Get(), "x", 1, &moved));
    EXPECT_EQ(os::LastError(), static_cast<DWORD>(ERROR_WRITE_FAULT));
    EXPECT_TRUE(os::Write(log.Get(), "x", 1, &moved));
    EXPECT_EQ(moved, 1u);
}

TEST(FileFaultSeam, HandleOpenedBeforeArmingIsUnknownToPathFilters)
{
    ScratchFolder scratch;
    // Opened while no guard exists, so the seam never learned this handle's path.
    os::FileHandle early(os::CreateForWriting((scratch / L"early.bin").c_str(), os::IfExists::Fail));
    FaultGuard guard;
    const size_t filtered = guard.Add(Fault::Fail(Op::Write, ERROR_WRITE_FAULT).ForPath(L"early"));
    DWORD moved = 0;
    // The path filter cannot match the early handle, so the write passes and the filtered fault
    // never fires.
    EXPECT_TRUE(os::Write(early.Get(), "x", 1, &moved));
    EXPECT_EQ(guard.TimesFired(filtered), 0);

    // A fault with no filter still applies to the same unknown handle.
    const size_t any = guard.Add(Fault::Fail(Op::Write, ERROR_WRITE_FAULT));
    EXPECT_FALSE(os::Write(early.Get(), "x", 1, &moved));
    EXPECT_EQ(guard.TimesFired(any), 1);
}

TEST(FileFaultSeam, GuardEndRestoresTheRealServices)
{
    ScratchFolder scratch;
    const std::wstring folder = scratch / L"later";
    {
        FaultGuard guard;
        guard.Add(Fault::Fail(Op::MakeFolder, ERROR_WRITE_PROTECT));
        // The guard's fault refuses the folder; when the guard ends, the seam is disarmed and the
        // next call reaches the real service.
        EXPECT_FALSE(os::MakeFolder(folder.c_str()));
    }
    EXPECT_FALSE(os::seam::Armed());
    EXPECT_TRUE(os::MakeFolder(folder.c_str()));

    FaultGuard fresh;
    // Counts live in the guard, so a guard made later starts from zero although a MakeFolder ran
    // before it.
    EXPECT_EQ(fresh.Calls(Op::MakeFolder), 0) << "a new guard starts with no history";
    EXPECT_TRUE(os::RemoveEmptyFolder(folder.c_str()));
}

TEST(FileFaultSeam, InnerGuardReplacesAndThenRestoresTheOuterFaults)
{
    ScratchFolder scratch;
    const std::wstring folder = scratch / L"nested";
    FaultGuard outer;
    outer.Add(Fault::Fail(Op::MakeFolder, ERROR_ACCESS_DENIED));
    {
        FaultGuard inner;
        // While inner lives, only its faults apply: the code is WRITE_PROTECT, not the outer
        // ACCESS_DENIED.
        inner.Add(Fault::Fail(Op::MakeFolder, ERROR_WRITE_PROTECT));
        EXPECT_FALSE(os::MakeFolder(folder.c_str()));
        EXPECT_EQ(os::LastError(), static_cast<DWORD>(ERROR_WRITE_PROTECT));
    }
    // After inner ends, outer's fault is back in force.
    EXPECT_FALSE(os::MakeFolder(folder.c_str()));
    EXPECT_EQ(os::LastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_FALSE(ScratchFolder::Exists(folder));
}

TEST(FileFaultSeam, InjectedCloseFailureStillReleasesTheHandle)
{
    ScratchFolder scratch;
    const std::wstring file = scratch / L"closed.bin";
    FaultGuard guard;
    guard.Add(Fault::Fail(Op::Close, ERROR_INVALID_HANDLE));
    HANDLE exclusive = os::CreateForReadWrite(file.c_str(), os::IfExists::Fail);
    ASSERT_NE(exclusive, INVALID_HANDLE_VALUE);

    // The close is reported as failed with the chosen code, yet the handle is released all the
    // same.
    EXPECT_FALSE(os::Close(exclusive));
    EXPECT_EQ(os::LastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    // Opening again succeeds only because the first handle no longer holds the file.
    os::FileHandle reopened(os::CreateForReadWrite(file.c_str(), os::IfExists::Replace));
    EXPECT_TRUE(reopened.IsOpen()) << "the exclusive handle is gone although the close 'failed'";
}

// A copy and a move name two paths; a path filter matches either of them.
TEST(FileFaultSeam, CopyAndMoveMatchSourceOrDestination)
{
    using Transfer = std::function<bool(const std::wstring&, const std::wstring&)>;
    // One row per two-path service, so the same checks run for a copy and for a move.
    const struct {
        Op op;
        Transfer call;
    } cases[] = {
        {Op::Copy, [](const std::wstring& from,
                      const std::wstring& to) { return os::CopyFileTo(from.c_str(), to.c_str(), os::IfExists::Fail); }},
        {Op::Move, [](const std::wstring& from,
                      const std::wstring& to) { return os::MoveFileTo(from.c_str(), to.c_str(), os::IfExists::Fail); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.op));
        ScratchFolder scratch;
        const std::wstring source = scratch.WriteFile(L"locked-source.txt", "s");
        FaultGuard guard;
        // The leading backslash keeps this filter off "locked-source.txt"; it matches only the
        // destination path.
        guard.Add(Fault::Fail(c.op, ERROR_DISK_FULL).ForPath(L"\\TempCopy"));
        EXPECT_FALSE(c.call(source, scratch / L"TempCopy"));
        EXPECT_EQ(os::LastError(), static_cast<DWORD>(ERROR_DISK_FULL));
        EXPECT_FALSE(ScratchFolder::Exists(scratch / L"TempCopy"));
        EXPECT_TRUE(ScratchFolder::Exists(source));
        // This second fault is added next to the first one. "elsewhere" does not match the first
        // filter, so only the source can make this call fail.
        guard.Add(Fault::Fail(c.op, ERROR_WRITE_PROTECT).ForPath(L"locked-source"));
        SetLastError(0);
        EXPECT_FALSE(c.call(source, scratch / L"elsewhere"));
        EXPECT_EQ(os::LastError(), static_cast<DWORD>(ERROR_WRITE_PROTECT)) << "the source matches as well";
        EXPECT_FALSE(ScratchFolder::Exists(scratch / L"elsewhere"));
        // CalledPaths keeps the first path of each call, so both the copy and the move record the
        // source.
        EXPECT_EQ(guard.CalledPaths(c.op), (std::vector<std::wstring>{source, source}));
        // Fault indices follow the order of Add from 0, so 1 names the source fault, which fired
        // once.
        EXPECT_EQ(guard.TimesFired(1), 1);
    }
}

TEST(FileFaultSeam, NarrowPathIsMatchedInItsWideForm)
{
    ScratchFolder scratch;
    const std::wstring file = scratch.WriteFile(L"暗号.txt", "x");
    // The path is handed over in narrow form, but the filter is written in wide characters; the
    // refusal shows that the narrow path is widened before matching.
    const std::string narrow = test_support::Narrow(file);
    FaultGuard guard;
    guard.Add(Fault::Fail(Op::ReadAttributesNarrow, ERROR_ACCESS_DENIED).ForPath(L"暗号"));
    EXPECT_EQ(os::ReadAttributesNarrow(narrow.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(os::LastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

namespace {

// The four operations that busy_retry.h repeats while a file is busy; every other operation fails
// at its first refusal.
bool RetriedWhileBusy(Op op)
{
    return op == Op::Move || op == Op::RemoveFile || op == Op::WriteAttributes || op == Op::Encrypt;
}

}  // namespace

// Every service refuses with each chosen code and leaves the disk as it was.
TEST(FileFaultSeam, EveryServiceFailsWithTheChosenCodeWithoutActing)
{
    // Shortens the retry window for the whole test, so the busy codes below give up after about
    // 100 ms per retried case.
    const os::BusyRetryWindowGuard shortRetries(std::chrono::milliseconds(100));
    ScratchFolder scratch;
    const std::wstring file = scratch.WriteFile(L"present.txt", "content");
    const std::wstring folder = scratch.MakeFolder(L"present-folder");
    const std::wstring newFolder = scratch / L"new-folder";
    const std::wstring newFile = scratch / L"new.txt";

    struct Case {
        Op op;
        std::function<bool()> call;       // true when the service reported failure
        std::function<bool()> untouched;  // true when the disk shows no effect
    };
    // Used for services that read or query only: the file must still hold what was written.
    auto unchanged = [&] { return ScratchFolder::ReadFile(file) == "content"; };
    const Case cases[] = {
        {Op::Open, [&] { return os::OpenForReading(file.c_str()) == INVALID_HANDLE_VALUE; }, unchanged},
        {Op::Create,
         [&] { return os::CreateForWriting(newFile.c_str(), os::IfExists::Replace) == INVALID_HANDLE_VALUE; },
         [&] { return !ScratchFolder::Exists(newFile); }},
        {Op::RemoveFile, [&] { return !os::RemoveFile(file.c_str()); }, unchanged},
        {Op::Copy, [&] { return !os::CopyFileTo(file.c_str(), newFile.c_str(), os::IfExists::Fail); },
         [&] { return !ScratchFolder::Exists(newFile); }},
        {Op::ReadAttributes, [&] { return os::ReadAttributes(file.c_str()) == INVALID_FILE_ATTRIBUTES; }, unchanged},
        {Op::WriteAttributes, [&] { return !os::WriteAttributes(file.c_str(), FILE_ATTRIBUTE_READONLY); },
         [&] { return !(GetFileAttributesW(file.c_str()) & FILE_ATTRIBUTE_READONLY); }},
        {Op::Encrypt, [&] { return !os::EncryptInPlace(file.c_str()); }, unchanged},
        {Op::Decrypt, [&] { return !os::DecryptInPlace(file.c_str()); }, unchanged},
        {Op::QueryVolume,
         [&] {
             os::VolumeInfo v;
             return !os::QueryVolume(L"C:\\", &v);
         },
         unchanged},
        {Op::MakeFolder, [&] { return !os::MakeFolder(newFolder.c_str()); },
         [&] { return !ScratchFolder::Exists(newFolder); }},
        {Op::RemoveFolder, [&] { return !os::RemoveEmptyFolder(folder.c_str()); },
         [&] { return ScratchFolder::IsFolder(folder); }},
        {Op::FindFirst,
         [&] {
             WIN32_FIND_DATAW item;
             return os::FindFirst((scratch / L"*.*").c_str(), &item) == INVALID_HANDLE_VALUE;
         },
         unchanged},
        {Op::Stat,
         [&] {
             cipher::StatBlock block;
             return !os::Stat(file.c_str(), &block);
         },
         unchanged},
        {Op::Exists, [&] { return !os::Exists(file.c_str()); }, unchanged},
        {Op::SetTimes,
         [&] {
             // The high half of the time is checked afterwards: a refused SetTimes must leave the
             // file's write time with a different high half.
             FILETIME time{0, 0x01000000};
             return !os::SetTimes(file.c_str(), nullptr, nullptr, &time);
         },
         [&] {
             WIN32_FILE_ATTRIBUTE_DATA data{};
             GetFileAttributesExW(file.c_str(), GetFileExInfoStandard, &data);
             return data.ftLastWriteTime.dwHighDateTime != 0x01000000;
         }},
        {Op::Move, [&] { return !os::MoveFileTo(file.c_str(), newFile.c_str(), os::IfExists::Replace); },
         [&] { return unchanged() && !ScratchFolder::Exists(newFile); }},
        {Op::Identity,
         [&] {
             // Set to non-default values beforehand, so the test can see that a refused call
             // leaves the identity at its default.
             os::FileIdentity identity{1, 2, 3};
             return !os::IdentityOf(file.c_str(), &identity) && identity == os::FileIdentity{};
         },
         unchanged},
        {Op::LongPath, [&] { return os::LongPathOf(file.c_str()).empty(); }, unchanged},
        {Op::ReadReparseData,
         [&] {
             // Starts with one byte, so a refused call must empty the vector, not merely leave it
             // as it was.
             std::vector<BYTE> data{1};
             return !os::ReadReparseData(folder.c_str(), &data) && data.empty();
         },
         [&] { return ScratchFolder::IsFolder(folder); }},
    };
    // ERROR_NOT_READY is not a busy error. The other two are, and they make the four retried
    // operations try more than once.
    for (const DWORD code : {DWORD{ERROR_NOT_READY}, DWORD{ERROR_ACCESS_DENIED}, DWORD{ERROR_SHARING_VIOLATION}}) {
        for (const Case& c : cases) {
            SCOPED_TRACE("op " + std::to_string(static_cast<int>(c.op)) + ", code " + std::to_string(code));
            // A fresh guard per case keeps each fault's firing count separate.
            FaultGuard guard;
            const size_t fault = guard.Add(Fault::Fail(c.op, code));
            SetLastError(0);
            EXPECT_TRUE(c.call());
            EXPECT_EQ(os::LastError(), code);
            // A busy file's failure of a move, a delete, an attribute change or an
            // encryption stands only after the retries (busy_retry.h).
            if (os::IsBusyError(code) && RetriedWhileBusy(c.op)) {
                // A busy code on a retried operation fires once per try within the shortened
                // window, so more than one firing is expected.
                EXPECT_GT(guard.TimesFired(fault), 1);
            } else {
                EXPECT_EQ(guard.TimesFired(fault), 1);
            }
            EXPECT_TRUE(c.untouched());
        }
    }
}

// A volume answer stands in for the platform's: the flags and the name the test chose.
TEST(FileFaultSeam, VolumeAnswerReplacesThePlatformsOnlyWhereItMatches)
{
    os::VolumeInfo real;
    ASSERT_TRUE(os::QueryVolume(L"C:\\", &real));
    FaultGuard guard;
    // A volume answer filtered to "Q:" supplies the flags and file-system name the test chose, in
    // place of the platform's reply.
    const size_t fault = guard.Add(Fault::Volume(0x12345, L"TESTFS").ForPath(L"Q:"));
    os::VolumeInfo volume;
    // Q: does not exist, so only the seam's answer can make this call succeed.
    ASSERT_TRUE(os::QueryVolume(L"Q:\\", &volume));  // no such drive: only the answer can succeed
    EXPECT_EQ(volume.flags, static_cast<DWORD>(0x12345));
    EXPECT_STREQ(volume.fileSystemName, L"TESTFS");
    // C: does not match the filter, so the platform's own reply comes through and the firing count
    // stays at 1.
    ASSERT_TRUE(os::QueryVolume(L"C:\\", &volume));  // the platform's own
    EXPECT_EQ(volume.flags, real.flags);
    EXPECT_STREQ(volume.fileSystemName, real.fileSystemName);
    EXPECT_EQ(guard.TimesFired(fault), 1);
}

TEST(FileFaultSeam, HandleServicesFailWithTheChosenCode)
{
    ScratchFolder scratch;
    const std::wstring file = scratch.WriteFile(L"h.bin", "abcdef");
    constexpr DWORD kCode = ERROR_CRC;
    FaultGuard guard;
    // One unfiltered fault for each service that works on a handle; each service below is called
    // once and must fail with ERROR_CRC.
    for (Op op : {Op::Read, Op::Flush, Op::SkipForward, Op::SetCompression, Op::FindNext, Op::Seek, Op::Size}) {
        guard.Add(Fault::Fail(op, kCode));
    }
    os::FileHandle in(os::CreateForReadWrite((scratch / L"rw.bin").c_str(), os::IfExists::Fail));
    char buffer[4];
    // Set to 7 so the test can see a refused read reset the count to 0. The 99 in size below plays
    // the same part.
    DWORD got = 7;
    SetLastError(0);
    EXPECT_FALSE(os::Read(in.Get(), buffer, sizeof buffer, &got));
    EXPECT_EQ(got, 0u);
    EXPECT_EQ(os::LastError(), kCode);
    SetLastError(0);
    EXPECT_FALSE(os::Flush(in.Get()));
    EXPECT_EQ(os::LastError(), kCode);
    SetLastError(0);
    EXPECT_FALSE(os::SkipForward(in.Get(), 1));
    EXPECT_EQ(os::LastError(), kCode);
    SetLastError(0);
    EXPECT_FALSE(os::SetCompression(in.Get()));
    EXPECT_EQ(os::LastError(), kCode);
    SetLastError(0);
    EXPECT_FALSE(os::SeekTo(in.Get(), 0));
    EXPECT_EQ(os::LastError(), kCode);
    int64_t size = 99;
    SetLastError(0);
    EXPECT_FALSE(os::SizeOf(in.Get(), &size));
    EXPECT_EQ(size, 0);
    EXPECT_EQ(os::LastError(), kCode);

    // A listing that breaks off for another reason than its end.
    WIN32_FIND_DATAW item;
    // FindFirst carries no fault, so the listing opens. The fault on FindNext then ends it with
    // ERROR_CRC instead of the end of the listing, and FindEnd still closes it.
    HANDLE listing = os::FindFirst((scratch / L"*.*").c_str(), &item);
    ASSERT_NE(listing, INVALID_HANDLE_VALUE);
    SetLastError(0);
    EXPECT_FALSE(os::FindNext(listing, &item));
    EXPECT_EQ(os::LastError(), kCode);
    EXPECT_TRUE(os::FindEnd(listing));
}

TEST(FileFaultSeam, CalledPathsRecordTheOrderOfCalls)
{
    ScratchFolder scratch;
    // A guard with no faults arms the seam: calls are still recorded, in the order made, and still
    // act on the disk.
    FaultGuard guard;
    os::MakeFolder((scratch / L"one").c_str());
    os::MakeFolder((scratch / L"one\\two").c_str());
    const std::vector<std::wstring> expected = {scratch / L"one", scratch / L"one\\two"};
    EXPECT_EQ(guard.CalledPaths(Op::MakeFolder), expected);
    EXPECT_TRUE(ScratchFolder::IsFolder(scratch / L"one\\two")) << "an armed seam without faults changes nothing";
}

// An attributes answer adds its bits to what the platform reports, only on the
// paths it names and only for a path the platform finds.
TEST(FileFaultSeam, AttributesAnswerAddsItsBitsToWhatThePlatformReports)
{
    ScratchFolder scratch;
    const std::wstring cloud = scratch.WriteFile(L"cloud.txt", "c");
    const std::wstring local = scratch.WriteFile(L"local.txt", "l");
    const DWORD real = GetFileAttributesW(cloud.c_str());
    ASSERT_NE(real, INVALID_FILE_ATTRIBUTES);
    // Bits the answer ORs into the reported attributes; the file itself never gets them.
    constexpr DWORD kAdded = 0x1000 | 0x80000;
    FaultGuard guard;
    const size_t fault = guard.Add(Fault::Attributes(kAdded).ForPath(L"cloud"));

    // The platform's attributes with the answer's bits added.
    EXPECT_EQ(os::ReadAttributes(cloud.c_str()), real | kAdded);
    EXPECT_EQ(os::ReadAttributes(local.c_str()), GetFileAttributesW(local.c_str()));
    SetLastError(0);
    // "cloud-absent" matches the "cloud" filter but names no file, so the platform's failure
    // stands and no bits are added. The call still counts, which brings TimesFired to 2.
    EXPECT_EQ(os::ReadAttributes((scratch / L"cloud-absent.txt").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(os::LastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND)) << "the platform's own failure";
    EXPECT_EQ(GetFileAttributesW(cloud.c_str()), real) << "the file itself is not changed";
    EXPECT_EQ(guard.TimesFired(fault), 2);
}

// The attributes asked for are recorded in order, by path and on a handle, also
// when a fault refuses the call.
TEST(FileFaultSeam, WrittenAttributesAreRecordedAsTheCallerAskedForThem)
{
    ScratchFolder scratch;
    const std::wstring byPath = scratch.WriteFile(L"path.txt", "p");
    FaultGuard guard;
    // The handle form counts as the same operation. Calls 1 and 2, by path and on the handle,
    // pass, and call 3, by path again, is refused.
    guard.Add(Fault::Fail(Op::WriteAttributes, ERROR_WRITE_PROTECT).OnCall(3));
    os::FileHandle open(os::CreateForReadWrite((scratch / L"handle.txt").c_str(), os::IfExists::Fail));
    ASSERT_TRUE(open.IsOpen());

    EXPECT_TRUE(os::WriteAttributes(byPath.c_str(), FILE_ATTRIBUTE_HIDDEN | 0x1000));
    EXPECT_TRUE(os::WriteAttributesOf(open.Get(), FILE_ATTRIBUTE_ARCHIVE | 0x400000));
    EXPECT_FALSE(os::WriteAttributes(byPath.c_str(), FILE_ATTRIBUTE_READONLY));

    // The refused third call is recorded too, with the exact bits the caller asked for.
    EXPECT_EQ(guard.WrittenAttributes(),
              (std::vector<DWORD>{FILE_ATTRIBUTE_HIDDEN | 0x1000, FILE_ATTRIBUTE_ARCHIVE | 0x400000,
                                  FILE_ATTRIBUTE_READONLY}));
    EXPECT_EQ(GetFileAttributesW(byPath.c_str()) & FILE_ATTRIBUTE_READONLY, 0u) << "the refused call did nothing";
    SetFileAttributesW(byPath.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// Every call of every kind gets the next number, whether or not a fault matches it;
// a copy or a move keeps both its paths.
TEST(FileFaultSeam, EveryCallIsNumberedAcrossAllKinds)
{
    ScratchFolder scratch;
    // The file is written under a part name and then moved to its final name; the log below
    // follows that sequence.
    const std::wstring part = scratch / L"n.txt.vkpart";
    const std::wstring final = scratch / L"n.txt";
    FaultGuard guard;
    guard.Add(Fault::Fail(Op::Exists, ERROR_ACCESS_DENIED));
    os::Exists(final.c_str());
    HANDLE file = os::CreateForWriting(part.c_str(), os::IfExists::Fail);
    WriteText(file, "n");
    os::Close(file);
    os::MoveFileTo(part.c_str(), final.c_str(), os::IfExists::Fail);

    // Numbers start at 1 and run across every kind of call: Exists, Create, Write, Close and Move
    // make five, and none is a retry.
    const std::vector<os::NumberedCall> calls = guard.CallLog();
    ASSERT_EQ(calls.size(), 5u);
    const Op ops[] = {Op::Exists, Op::Create, Op::Write, Op::Close, Op::Move};
    for (size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].number, static_cast<int>(i) + 1);
        EXPECT_EQ(calls[i].op, ops[i]);
        EXPECT_EQ(calls[i].retryOf, 0);
        EXPECT_EQ(calls[i].failed, i == 0) << "only the armed fault failed a call";
    }
    EXPECT_EQ(calls[0].path, final);
    // The write was made on a handle, so it logs the path the handle was opened with.
    EXPECT_EQ(calls[2].path, part) << "a call on a handle gives the handle's path";
    EXPECT_EQ(calls[4].path, part);
    // path2 holds a move's second path, its destination.
    EXPECT_EQ(calls[4].path2, final);
    EXPECT_EQ(guard.CallCount(), 5);
    EXPECT_EQ(ScratchFolder::ReadFile(final), "n");
}

// From the crash point on nothing reaches the disk, whatever the kind: each call
// fails with kCrashError and the disk stays as the calls before left it. Handles
// are still released, as the end of a process releases them.
TEST(FileFaultSeam, CrashPointFreezesTheDiskForEveryLaterCall)
{
    const os::BusyRetryWindowGuard shortRetries(std::chrono::milliseconds(100));
    ScratchFolder scratch;
    const std::wstring kept = scratch.WriteFile(L"kept.txt", "kept");
    const std::wstring folder = scratch.MakeFolder(L"empty-folder");
    const std::wstring part = scratch / L"out.vkpart";
    const std::wstring fresh = scratch / L"fresh.txt";
    FaultGuard guard;
    // Calls 1 and 2 happen before the crash point; CrashAt(3) freezes the disk from the third
    // numbered call on.
    HANDLE out = os::CreateForReadWrite(part.c_str(), os::IfExists::Fail);  // call 1
    ASSERT_NE(out, INVALID_HANDLE_VALUE);
    EXPECT_EQ(WriteText(out, "before"), 6u);  // call 2
    guard.CrashAt(3);

    struct Case {
        const char* what;
        std::function<bool()> failed;  // true when the service reported failure
    };
    WIN32_FIND_DATAW item;
    cipher::StatBlock status;
    os::VolumeInfo volume;
    os::FileIdentity identity;
    std::vector<BYTE> reparse;
    std::string mark;
    FILETIME time{0, 0x01000000};
    char buffer[8];
    DWORD moved = 0;
    int64_t size = 0;
    // One case per kind of service, by handle and by path, in the order run: 31 calls, numbered 3
    // to 33.
    const Case cases[] = {
        {"write", [&] { return !os::Write(out, "after", 5, &moved); }},
        {"read", [&] { return !os::Read(out, buffer, sizeof buffer, &moved); }},
        {"flush", [&] { return !os::Flush(out); }},
        {"seek", [&] { return !os::SeekTo(out, 0); }},
        {"skip", [&] { return !os::SkipForward(out, 1); }},
        {"size", [&] { return !os::SizeOf(out, &size); }},
        {"times on the handle", [&] { return !os::SetTimesOf(out, nullptr, nullptr, &time); }},
        {"attributes on the handle", [&] { return !os::WriteAttributesOf(out, FILE_ATTRIBUTE_READONLY); }},
        {"compression", [&] { return !os::SetCompression(out); }},
        {"rename", [&] { return !os::RenameOpenFile(out, fresh.c_str()); }},
        {"open", [&] { return os::OpenForReading(kept.c_str()) == INVALID_HANDLE_VALUE; }},
        {"create", [&] { return os::CreateForWriting(fresh.c_str(), os::IfExists::Fail) == INVALID_HANDLE_VALUE; }},
        {"remove", [&] { return !os::RemoveFile(kept.c_str()); }},
        {"copy", [&] { return !os::CopyFileTo(kept.c_str(), fresh.c_str(), os::IfExists::Fail); }},
        {"move", [&] { return !os::MoveFileTo(kept.c_str(), fresh.c_str(), os::IfExists::Replace); }},
        {"attributes", [&] { return !os::WriteAttributes(kept.c_str(), FILE_ATTRIBUTE_READONLY); }},
        {"times", [&] { return !os::SetTimes(kept.c_str(), nullptr, nullptr, &time); }},
        {"encrypt", [&] { return !os::EncryptInPlace(kept.c_str()); }},
        {"make folder", [&] { return !os::MakeFolder(fresh.c_str()); }},
        {"remove folder", [&] { return !os::RemoveEmptyFolder(folder.c_str()); }},
        {"mark of the web", [&] { return !os::WriteZoneMark(kept.c_str(), "[ZoneTransfer]\r\nZoneId=3\r\n"); }},
        {"read attributes", [&] { return os::ReadAttributes(kept.c_str()) == INVALID_FILE_ATTRIBUTES; }},
        {"exists", [&] { return !os::Exists(kept.c_str()); }},
        {"status", [&] { return !os::Stat(kept.c_str(), &status); }},
        {"identity", [&] { return !os::IdentityOf(kept.c_str(), &identity); }},
        {"long path", [&] { return os::LongPathOf(kept.c_str()).empty(); }},
        {"reparse data", [&] { return !os::ReadReparseData(folder.c_str(), &reparse); }},
        {"read mark", [&] { return !os::ReadZoneMark(kept.c_str(), &mark); }},
        {"volume", [&] { return !os::QueryVolume(L"C:\\", &volume); }},
        {"listing", [&] { return os::FindFirst((scratch / L"*").c_str(), &item) == INVALID_HANDLE_VALUE; }},
        {"close", [&] { return !os::Close(out); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetLastError(0);
        EXPECT_TRUE(c.failed());
        // Every call from the crash point on fails with kCrashError, whatever its kind.
        EXPECT_EQ(os::LastError(), os::kCrashError);
    }

    const std::vector<os::NumberedCall> calls = guard.CallLog();
    // Each case adds exactly one entry. The retried operations are not tried again, because
    // kCrashError is not a busy error.
    ASSERT_EQ(calls.size(), 2 + std::size(cases)) << "every call numbered once: the crash error is no busy file";
    for (size_t i = 2; i < calls.size(); ++i) EXPECT_TRUE(calls[i].failed) << "call " << calls[i].number;
    // The "after" write never reached the disk: the file still holds only what came before the
    // crash point.
    EXPECT_EQ(ScratchFolder::ReadFile(part), "before");
    EXPECT_EQ(ScratchFolder::ReadFile(kept), "kept");
    EXPECT_EQ(GetFileAttributesW(kept.c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
    EXPECT_FALSE(ScratchFolder::Exists(fresh));
    EXPECT_TRUE(ScratchFolder::IsFolder(folder));
    os::FileHandle reopened(os::CreateForReadWrite(part.c_str(), os::IfExists::Replace));
    // A call through the seam still meets the crash point for as long as the guard lives.
    EXPECT_FALSE(reopened.IsOpen()) << "still frozen while the guard lives";
    // A direct open that shares nothing succeeds only if no other handle to the part file remains,
    // which shows that out was released.
    HANDLE exclusive = CreateFileW(part.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(exclusive, INVALID_HANDLE_VALUE) << "the crashed run's handle was released";
    CloseHandle(exclusive);
}

// A failed call number fails that call alone; a busy error holds through the
// retries of that call, and the next call reaches the platform again.
TEST(FileFaultSeam, FailedCallNumberFailsThatCallAndItsRetriesOnly)
{
    // A 120 ms window limits how long the busy move below keeps retrying.
    const os::BusyRetryWindowGuard shortRetries(std::chrono::milliseconds(120));
    ScratchFolder scratch;
    const std::wstring first = scratch.WriteFile(L"first.txt", "1");
    const std::wstring second = scratch.WriteFile(L"second.txt", "2");
    FaultGuard guard;
    // Call 1 is the Exists check and call 2 the first move. Because the code is busy, every retry
    // of that move fails as well.
    guard.FailCall(2, ERROR_SHARING_VIOLATION);
    EXPECT_TRUE(os::Exists(first.c_str()));  // call 1
    SetLastError(0);
    EXPECT_FALSE(os::MoveFileTo(first.c_str(), (scratch / L"moved.txt").c_str(), os::IfExists::Fail));
    EXPECT_EQ(os::LastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    EXPECT_TRUE(os::MoveFileTo(second.c_str(), (scratch / L"moved.txt").c_str(), os::IfExists::Fail));

    const std::vector<os::NumberedCall> calls = guard.CallLog();
    ASSERT_GE(calls.size(), 4u) << "the busy move was tried again";
    EXPECT_FALSE(calls.front().failed);
    for (size_t i = 1; i + 1 < calls.size(); ++i) {
        EXPECT_EQ(calls[i].op, Op::Move);
        EXPECT_TRUE(calls[i].failed);
        // The first try of the failed move logs retryOf 0. Each later try logs 2, the number of
        // the call it repeats.
        EXPECT_EQ(calls[i].retryOf, i == 1 ? 0 : 2);
    }
    // The second move gets a fresh number and reaches the platform, so it succeeds.
    EXPECT_FALSE(calls.back().failed);
    EXPECT_EQ(calls.back().retryOf, 0);
    EXPECT_EQ(ScratchFolder::ReadFile(first), "1");
    EXPECT_EQ(ScratchFolder::ReadFile(scratch / L"moved.txt"), "2");

    // Not a busy error: a failed write is not tried again, and the next one passes.
    FaultGuard writes;
    // While writes lives it replaces guard's setup, and its numbering starts again: this create is
    // call 1, so call 2 is the first write.
    os::FileHandle out(os::CreateForWriting((scratch / L"w.txt").c_str(), os::IfExists::Fail));  // call 1
    writes.FailCall(2, ERROR_DISK_FULL);
    DWORD moved = 0;
    // ERROR_DISK_FULL is not a busy error, so this write fails once with no retry, and the next
    // write passes; the file ends with only "cd".
    EXPECT_FALSE(os::Write(out.Get(), "ab", 2, &moved));
    EXPECT_EQ(os::LastError(), static_cast<DWORD>(ERROR_DISK_FULL));
    EXPECT_TRUE(os::Write(out.Get(), "cd", 2, &moved));
    out.Reset();
    EXPECT_EQ(ScratchFolder::ReadFile(scratch / L"w.txt"), "cd");
}
