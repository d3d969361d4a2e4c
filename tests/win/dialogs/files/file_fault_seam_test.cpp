// The fault seam: chosen failures with chosen codes, short transfers, the n-th call,
// path matching (also for calls on handles), and a clean reset by the guard.
#include "dialogs/files/file_fault_seam.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "dialogs/files/file_services.h"
#include "narrow_code_page.h"
#include "scratch_folder.h"

using files::Fault;
using files::FaultGuard;
using files::Op;
using test_support::ScratchFolder;

namespace {

// Returns only the byte count the seam reports as moved and ignores the success flag, so a refused
// write shows up as 0 because `moved` starts at 0.
DWORD WriteText(HANDLE file, const std::string& text)
{
    DWORD moved = 0;
    files::Write(file, text.data(), static_cast<DWORD>(text.size()), &moved);
    return moved;
}

}  // namespace

TEST(FileFaultSeam, ChosenCreateFailsWithWriteProtectAndCreatesNothing)
{
    ScratchFolder scratch;
    const std::wstring target = scratch / L"probe.$$$";
    const std::wstring other = scratch / L"other.txt";
    FaultGuard guard;
    // The filter is written in upper case while the file name is lower case, so this test expects
    // path matching to ignore case.
    const size_t fault = guard.Add(Fault::Fail(Op::Create, ERROR_WRITE_PROTECT).ForPath(L"PROBE"));

    // Cleared first so that the code read back afterwards can only have come from the injected
    // fault and not from an earlier call.
    SetLastError(0);
    EXPECT_EQ(files::CreateForWriting(target.c_str(), files::IfExists::Fail), INVALID_HANDLE_VALUE);
    EXPECT_EQ(files::LastError(), static_cast<DWORD>(ERROR_WRITE_PROTECT));
    EXPECT_FALSE(ScratchFolder::Exists(target));

    // The create of other.txt also passes through the armed seam; the filter keeps it from
    // matching, which is why the fault's count below stays at 1.
    files::FileHandle unaffected(files::CreateForWriting(other.c_str(), files::IfExists::Fail));
    EXPECT_TRUE(unaffected.IsOpen()) << "a path filter leaves other paths alone";
    EXPECT_EQ(guard.TimesFired(fault), 1);
}

TEST(FileFaultSeam, ShortWriteMovesOnlyThePermittedBytes)
{
    ScratchFolder scratch;
    const std::wstring file = scratch / L"short.bin";
    FaultGuard guard;
    // With no call number the short limit applies to the write below: 49 bytes are asked for, 10
    // are reported and 10 reach the disk.
    guard.Add(Fault::Short(Op::Write, 10));
    files::FileHandle out(files::CreateForWriting(file.c_str(), files::IfExists::Fail));

    DWORD moved = 0;
    const std::string header(49, 'H');
    EXPECT_TRUE(files::Write(out.Get(), header.data(), 49, &moved)) << "a short write reports success";
    EXPECT_EQ(moved, 10u);
    // Closes the handle before reading the file back, so the check sees the file as the written
    // bytes left it.
    out.Reset();
    EXPECT_EQ(ScratchFolder::ReadFile(file), std::string(10, 'H')) << "the disk holds what was reported";
}

TEST(FileFaultSeam, ShortReadMovesTheFilePositionByWhatItReports)
{
    ScratchFolder scratch;
    const std::wstring file = scratch.WriteFile(L"data.bin", "0123456789");
    FaultGuard guard;
    // OnCall(1) limits only the first read to 4 bytes. That read returns "0123", and the second,
    // unlimited read continues at position 4 with the remaining 6 bytes, so the position moved by
    // exactly what was reported.
    guard.Add(Fault::Short(Op::Read, 4).OnCall(1));
    files::FileHandle in(files::OpenForReading(file.c_str()));

    char buffer[16] = {};
    DWORD got = 0;
    EXPECT_TRUE(files::Read(in.Get(), buffer, sizeof buffer, &got));
    EXPECT_EQ(std::string(buffer, got), "0123");
    EXPECT_TRUE(files::Read(in.Get(), buffer, sizeof buffer, &got));
    EXPECT_EQ(std::string(buffer, got), "456789");
}

TEST(FileFaultSeam, ShortStatusReportsAtMostTheGivenSizeAndKeepsTheRest)
{
    ScratchFolder scratch;
    const std::wstring grown = scratch.WriteFile(L"grown.bin", "0123456789");
    const std::wstring small = scratch.WriteFile(L"small.bin", "012");
    // Taken before the guard exists, so it holds the platform's own status and serves as the
    // reference for the fields the fault must leave alone.
    cipher::StatBlock real{};
    ASSERT_TRUE(files::Stat(grown.c_str(), &real));
    FaultGuard guard;
    // The limit caps the reported size. The 10-byte file reports 4, the 3-byte file keeps 3, and
    // the fault counts as fired for both calls, hence the expected 2.
    const size_t fault = guard.Add(Fault::Short(Op::Stat, 4));

    cipher::StatBlock stale{};
    EXPECT_TRUE(files::Stat(grown.c_str(), &stale));
    EXPECT_EQ(int64_t{stale.Size}, 4);
    EXPECT_EQ(int64_t{stale.WriteTime}, int64_t{real.WriteTime}) << "only the size is stale";
    EXPECT_EQ(unsigned{stale.Mode}, unsigned{real.Mode});
    cipher::StatBlock smaller{};
    EXPECT_TRUE(files::Stat(small.c_str(), &smaller));
    EXPECT_EQ(int64_t{smaller.Size}, 3) << "a size below the limit stays as it is";
    EXPECT_EQ(guard.TimesFired(fault), 2);
    // The file itself is untouched: it holds more than its status says.
    EXPECT_EQ(ScratchFolder::ReadFile(grown), "0123456789");
}

TEST(FileFaultSeam, OnlyTheNthMatchingCallFails)
{
    ScratchFolder scratch;
    FaultGuard guard;
    // Only the second matching write fails. "one" moves 3 bytes, "two" is refused, and "three"
    // moves 5. Calls counts all three writes while TimesFired counts one, and the disk holds
    // "onethree".
    const size_t fault = guard.Add(Fault::Fail(Op::Write, ERROR_DISK_FULL).OnCall(2));
    files::FileHandle out(files::CreateForWriting((scratch / L"n.bin").c_str(), files::IfExists::Fail));

    EXPECT_EQ(WriteText(out.Get(), "one"), 3u);
    // Starts at 99 so the check proves that the refused write sets the count to 0 rather than
    // leaving it as it was.
    DWORD moved = 99;
    SetLastError(0);
    EXPECT_FALSE(files::Write(out.Get(), "two", 3, &moved));
    EXPECT_EQ(moved, 0u);
    EXPECT_EQ(files::LastError(), static_cast<DWORD>(ERROR_DISK_FULL));
    EXPECT_EQ(WriteText(out.Get(), "three"), 5u);
    out.Reset();

    EXPECT_EQ(guard.TimesFired(fault), 1);
    EXPECT_EQ(guard.Calls(Op::Write), 3);
    EXPECT_EQ(ScratchFolder::ReadFile(scratch / L"n.bin"), "onethree");
}

TEST(FileFaultSeam, HandleCallsMatchThePathTheHandleWasOpenedWith)
{
    ScratchFolder scratch;
    FaultGuard guard;
    // The handles are opened after arming, so the seam can tie each handle to its path. Writes on
    // the container handle match the filter, and writes on the log handle do not.
    guard.Add(Fault::Fail(Op::Write, ERROR_WRITE_FAULT).ForPath(L"container.smk"));
    files::FileHandle container(
        files::CreateForWriting((scratch / L"container.smk").c_str(), files::IfExists::Fail));
    files::FileHandle log(files::CreateForWriting((scratch / L"log.txt").c_str(), files::IfExists::Fail));

    DWORD moved = 0;
    EXPECT_FALSE(files::Write(container.Get(), "x", 1, &moved));
    EXPECT_EQ(files::LastError(), static_cast<DWORD>(ERROR_WRITE_FAULT));
    EXPECT_TRUE(files::Write(log.Get(), "x", 1, &moved));
    EXPECT_EQ(moved, 1u);
}

TEST(FileFaultSeam, HandleOpenedBeforeArmingIsUnknownToPathFilters)
{
    ScratchFolder scratch;
    // Opened before any guard exists, so the seam has no path for this handle. The path filter
    // below can never match it, but an unfiltered fault still fires on it.
    files::FileHandle early(
        files::CreateForWriting((scratch / L"early.bin").c_str(), files::IfExists::Fail));
    FaultGuard guard;
    const size_t filtered = guard.Add(Fault::Fail(Op::Write, ERROR_WRITE_FAULT).ForPath(L"early"));
    DWORD moved = 0;
    EXPECT_TRUE(files::Write(early.Get(), "x", 1, &moved));
    EXPECT_EQ(guard.TimesFired(filtered), 0);

    const size_t any = guard.Add(Fault::Fail(Op::Write, ERROR_WRITE_FAULT));
    EXPECT_FALSE(files::Write(early.Get(), "x", 1, &moved));
    EXPECT_EQ(guard.TimesFired(any), 1);
}

TEST(FileFaultSeam, GuardEndRestoresTheRealServices)
{
    ScratchFolder scratch;
    const std::wstring folder = scratch / L"later";
    {
        // The guard lives only inside this block; its end must disarm the seam, which the next
        // lines check.
        FaultGuard guard;
        guard.Add(Fault::Fail(Op::MakeFolder, ERROR_WRITE_PROTECT));
        EXPECT_FALSE(files::MakeFolder(folder.c_str()));
    }
    EXPECT_FALSE(files::seam::Armed());
    // The real service now runs and creates the folder that was refused inside the block.
    EXPECT_TRUE(files::MakeFolder(folder.c_str()));

    FaultGuard fresh;
    // MakeFolder ran twice before this guard existed, yet its count starts at 0.
    EXPECT_EQ(fresh.Calls(Op::MakeFolder), 0) << "a new guard starts with no history";
    // Removes the folder made after the first guard ended; it succeeds because the fresh guard has
    // no faults.
    EXPECT_TRUE(files::RemoveEmptyFolder(folder.c_str()));
}

TEST(FileFaultSeam, InnerGuardReplacesAndThenRestoresTheOuterFaults)
{
    ScratchFolder scratch;
    const std::wstring folder = scratch / L"nested";
    FaultGuard outer;
    outer.Add(Fault::Fail(Op::MakeFolder, ERROR_ACCESS_DENIED));
    {
        // While the inner guard lives its fault decides the outcome, as the WRITE_PROTECT code
        // shows. The outer ACCESS_DENIED fault is not combined with it.
        FaultGuard inner;
        inner.Add(Fault::Fail(Op::MakeFolder, ERROR_WRITE_PROTECT));
        EXPECT_FALSE(files::MakeFolder(folder.c_str()));
        EXPECT_EQ(files::LastError(), static_cast<DWORD>(ERROR_WRITE_PROTECT));
    }
    // After the inner guard ends, the outer guard's fault applies again, and no folder was made at
    // any point.
    EXPECT_FALSE(files::MakeFolder(folder.c_str()));
    EXPECT_EQ(files::LastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_FALSE(ScratchFolder::Exists(folder));
}

TEST(FileFaultSeam, InjectedCloseFailureStillReleasesTheHandle)
{
    ScratchFolder scratch;
    const std::wstring file = scratch / L"closed.bin";
    FaultGuard guard;
    guard.Add(Fault::Fail(Op::Close, ERROR_INVALID_HANDLE));
    // Opened after arming and closed only through the faulted service below, not through a
    // FileHandle.
    HANDLE exclusive = files::CreateForReadWrite(file.c_str(), files::IfExists::Fail);
    ASSERT_NE(exclusive, INVALID_HANDLE_VALUE);

    EXPECT_FALSE(files::Close(exclusive));
    EXPECT_EQ(files::LastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    // Reopening the same path is the check, as the message states, that the first handle was
    // really released although its close reported failure.
    files::FileHandle reopened(files::CreateForReadWrite(file.c_str(), files::IfExists::Replace));
    EXPECT_TRUE(reopened.IsOpen()) << "the exclusive handle is gone although the close 'failed'";
}

TEST(FileFaultSeam, CopyMatchesSourceOrDestination)
{
    ScratchFolder scratch;
    const std::wstring source = scratch.WriteFile(L"locked-source.txt", "s");
    FaultGuard guard;
    // The filter text matches the destination of the first copy. The second copy names neither
    // path, so it reaches the platform, and both calls are recorded.
    guard.Add(Fault::Fail(Op::Copy, ERROR_DISK_FULL).ForPath(L"\\TempCopy"));
    EXPECT_FALSE(files::CopyFileTo(source.c_str(), (scratch / L"TempCopy").c_str(), files::IfExists::Fail));
    EXPECT_EQ(files::LastError(), static_cast<DWORD>(ERROR_DISK_FULL));
    EXPECT_FALSE(ScratchFolder::Exists(scratch / L"TempCopy"));
    EXPECT_TRUE(files::CopyFileTo(source.c_str(), (scratch / L"elsewhere").c_str(), files::IfExists::Fail));
    EXPECT_EQ(guard.CalledPaths(Op::Copy).size(), 2u);
}

TEST(FileFaultSeam, NarrowPathIsMatchedInItsWideForm)
{
    ScratchFolder scratch;
    const std::wstring file = scratch.WriteFile(L"暗号.txt", "x");
    // The narrow form goes through the ANSI code page, yet the wide filter still matches, so the
    // seam matches a narrow path in its wide form.
    const std::string narrow = test_support::Narrow(file);
    FaultGuard guard;
    guard.Add(Fault::Fail(Op::ReadAttributesNarrow, ERROR_ACCESS_DENIED).ForPath(L"暗号"));
    EXPECT_EQ(files::ReadAttributesNarrow(narrow.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(files::LastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

// Every service refuses with the chosen code and leaves the disk as it was.
TEST(FileFaultSeam, EveryServiceFailsWithTheChosenCodeWithoutActing)
{
    ScratchFolder scratch;
    const std::wstring file = scratch.WriteFile(L"present.txt", "content");
    const std::wstring folder = scratch.MakeFolder(L"present-folder");
    const std::wstring newFolder = scratch / L"new-folder";
    const std::wstring newFile = scratch / L"new.txt";
    // One code for every case, so a wrong code in any service shows up as a mismatch with the same
    // value.
    constexpr DWORD kCode = ERROR_NOT_READY;

    struct Case {
        Op op;
        // Each call returns true when the service reported failure, so one EXPECT_TRUE covers
        // services that signal failure through a handle, a bool or an attribute value.
        std::function<bool()> call;        // true when the service reported failure
        std::function<bool()> untouched;   // true when the disk shows no effect
    };
    // Used by the services that must leave the existing file's content exactly as it was.
    auto unchanged = [&] { return ScratchFolder::ReadFile(file) == "content"; };
    const Case cases[] = {
        {Op::Open, [&] { return files::OpenForReading(file.c_str()) == INVALID_HANDLE_VALUE; }, unchanged},
        {Op::Create,
         [&] { return files::CreateForWriting(newFile.c_str(), files::IfExists::Replace) == INVALID_HANDLE_VALUE; },
         [&] { return !ScratchFolder::Exists(newFile); }},
        {Op::RemoveFile, [&] { return !files::RemoveFile(file.c_str()); }, unchanged},
        {Op::Copy, [&] { return !files::CopyFileTo(file.c_str(), newFile.c_str(), files::IfExists::Fail); },
         [&] { return !ScratchFolder::Exists(newFile); }},
        {Op::ReadAttributes, [&] { return files::ReadAttributes(file.c_str()) == INVALID_FILE_ATTRIBUTES; }, unchanged},
        {Op::WriteAttributes, [&] { return !files::WriteAttributes(file.c_str(), FILE_ATTRIBUTE_READONLY); },
         [&] { return !(GetFileAttributesW(file.c_str()) & FILE_ATTRIBUTE_READONLY); }},
        {Op::Encrypt, [&] { return !files::EncryptInPlace(file.c_str()); }, unchanged},
        {Op::Decrypt, [&] { return !files::DecryptInPlace(file.c_str()); }, unchanged},
        {Op::QueryVolume, [&] { files::VolumeInfo v; return !files::QueryVolume(L"C:\\", &v); }, unchanged},
        {Op::MakeFolder, [&] { return !files::MakeFolder(newFolder.c_str()); },
         [&] { return !ScratchFolder::Exists(newFolder); }},
        {Op::RemoveFolder, [&] { return !files::RemoveEmptyFolder(folder.c_str()); },
         [&] { return ScratchFolder::IsFolder(folder); }},
        {Op::FindFirst,
         [&] { WIN32_FIND_DATAW item; return files::FindFirst((scratch / L"*.*").c_str(), &item) == INVALID_HANDLE_VALUE; },
         unchanged},
        {Op::Stat, [&] { cipher::StatBlock block; return !files::Stat(file.c_str(), &block); }, unchanged},
        {Op::Exists, [&] { return !files::Exists(file.c_str()); }, unchanged},
        {Op::SetTimes,
         [&] {
             // A distinctive high word; the untouched check below fails only if the file's last
             // write time took this value.
             FILETIME time{0, 0x01000000};
             return !files::SetTimes(file.c_str(), nullptr, nullptr, &time);
         },
         [&] {
             WIN32_FILE_ATTRIBUTE_DATA data{};
             GetFileAttributesExW(file.c_str(), GetFileExInfoStandard, &data);
             return data.ftLastWriteTime.dwHighDateTime != 0x01000000;
         }},
    };
    for (const Case& c : cases) {
        // A fresh guard for each case, so the fault fires once, the counts start at zero, and the
        // seam is disarmed before the next case.
        FaultGuard guard;
        const size_t fault = guard.Add(Fault::Fail(c.op, kCode));
        SetLastError(0);
        EXPECT_TRUE(c.call()) << "op " << static_cast<int>(c.op);
        EXPECT_EQ(files::LastError(), kCode) << "op " << static_cast<int>(c.op);
        EXPECT_EQ(guard.TimesFired(fault), 1) << "op " << static_cast<int>(c.op);
        EXPECT_TRUE(c.untouched()) << "op " << static_cast<int>(c.op);
    }
}

// A volume answer stands in for the platform's: the flags and the name the test chose.
TEST(FileFaultSeam, VolumeAnswerReplacesThePlatformsOnlyWhereItMatches)
{
    files::VolumeInfo real;
    // Queried before arming, to compare against the platform's answer for C: later.
    ASSERT_TRUE(files::QueryVolume(L"C:\\", &real));
    FaultGuard guard;
    // The answer is filtered to Q:. A query there can only succeed through the answer, while a
    // query for C: reaches the platform, so the fault counts one use.
    const size_t fault = guard.Add(Fault::Volume(0x12345, L"TESTFS").ForPath(L"Q:"));
    files::VolumeInfo volume;
    ASSERT_TRUE(files::QueryVolume(L"Q:\\", &volume));   // no such drive: only the answer can succeed
    EXPECT_EQ(volume.flags, static_cast<DWORD>(0x12345));
    EXPECT_STREQ(volume.fileSystemName, L"TESTFS");
    ASSERT_TRUE(files::QueryVolume(L"C:\\", &volume));   // the platform's own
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
    // One guard holds a fault for each of the five handle services, so each call below is refused
    // in turn with the same code.
    for (Op op : {Op::Read, Op::Flush, Op::SkipForward, Op::SetCompression, Op::FindNext}) {
        guard.Add(Fault::Fail(op, kCode));
    }
    // A new empty file opened for reading and writing; the faults refuse the calls before any
    // content could matter.
    files::FileHandle in(files::CreateForReadWrite((scratch / L"rw.bin").c_str(), files::IfExists::Fail));
    char buffer[4];
    // Starts at 7 so the check proves the refused read sets the count to 0.
    DWORD got = 7;
    SetLastError(0);
    EXPECT_FALSE(files::Read(in.Get(), buffer, sizeof buffer, &got));
    EXPECT_EQ(got, 0u);
    EXPECT_EQ(files::LastError(), kCode);
    SetLastError(0);
    EXPECT_FALSE(files::Flush(in.Get()));
    EXPECT_EQ(files::LastError(), kCode);
    SetLastError(0);
    EXPECT_FALSE(files::SkipForward(in.Get(), 1));
    EXPECT_EQ(files::LastError(), kCode);
    SetLastError(0);
    EXPECT_FALSE(files::SetCompression(in.Get()));
    EXPECT_EQ(files::LastError(), kCode);

    // A listing that breaks off for another reason than its end.
    WIN32_FIND_DATAW item;
    // FindFirst carries no fault and opens a real listing. FindNext is then refused with the
    // chosen code instead of the platform's end-of-listing result, and FindEnd still closes the
    // listing.
    HANDLE listing = files::FindFirst((scratch / L"*.*").c_str(), &item);
    ASSERT_NE(listing, INVALID_HANDLE_VALUE);
    SetLastError(0);
    EXPECT_FALSE(files::FindNext(listing, &item));
    EXPECT_EQ(files::LastError(), kCode);
    EXPECT_TRUE(files::FindEnd(listing));
}

TEST(FileFaultSeam, CalledPathsRecordTheOrderOfCalls)
{
    ScratchFolder scratch;
    // A guard with no faults still records every call, in call order, while the services act as
    // usual.
    FaultGuard guard;
    files::MakeFolder((scratch / L"one").c_str());
    files::MakeFolder((scratch / L"one\\two").c_str());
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
    // Two bits the test adds to the platform's answer; their meaning is not checked.
    constexpr DWORD kAdded = 0x1000 | 0x80000;
    FaultGuard guard;
    // The filter "cloud" matches both cloud.txt and cloud-absent.txt, so it counts as fired for
    // both, although the absent file still gets the platform's not-found failure.
    const size_t fault = guard.Add(Fault::Attributes(kAdded).ForPath(L"cloud"));

    EXPECT_EQ(files::ReadAttributes(cloud.c_str()), real | kAdded);
    EXPECT_EQ(files::ReadAttributes(local.c_str()), GetFileAttributesW(local.c_str()));
    SetLastError(0);
    EXPECT_EQ(files::ReadAttributes((scratch / L"cloud-absent.txt").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(files::LastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND)) << "the platform's own failure";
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
    // Only the third WriteAttributes call fails. The handle call counts as the second, since the
    // third call, by path, is the one refused.
    guard.Add(Fault::Fail(Op::WriteAttributes, ERROR_ACCESS_DENIED).OnCall(3));
    files::FileHandle open(files::CreateForReadWrite((scratch / L"handle.txt").c_str(), files::IfExists::Fail));
    ASSERT_TRUE(open.IsOpen());

    EXPECT_TRUE(files::WriteAttributes(byPath.c_str(), FILE_ATTRIBUTE_HIDDEN | 0x1000));
    EXPECT_TRUE(files::WriteAttributesOf(open.Get(), FILE_ATTRIBUTE_ARCHIVE | 0x400000));
    EXPECT_FALSE(files::WriteAttributes(byPath.c_str(), FILE_ATTRIBUTE_READONLY));

    // The refused third call is recorded too, with the attributes as the caller asked for them.
    EXPECT_EQ(guard.WrittenAttributes(), (std::vector<DWORD>{FILE_ATTRIBUTE_HIDDEN | 0x1000,
                                                             FILE_ATTRIBUTE_ARCHIVE | 0x400000, FILE_ATTRIBUTE_READONLY}));
    EXPECT_EQ(GetFileAttributesW(byPath.c_str()) & FILE_ATTRIBUTE_READONLY, 0u) << "the refused call did nothing";
    // Returns path.txt to normal attributes after the first call set hidden on it.
    SetFileAttributesW(byPath.c_str(), FILE_ATTRIBUTE_NORMAL);
}
