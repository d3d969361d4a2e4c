// The file-system services against the real (Wine) file system: the error codes the
// jobs branch on, the sharing and creation rules, listings and the status block.
#include "os/file_services.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "creation_times.h"
#include "narrow_code_page.h"
#include "scratch_folder.h"

using test_support::CreationTimesKept;
using test_support::ScratchFolder;

namespace {

// Seconds since 1970 of a file time, the unit of the status block.
int64_t UnixSeconds(const FILETIME& time)
{
    // The FILETIME counts 100-nanosecond ticks from 1601; subtracting the ticks up to 1970 and
    // dividing by ten million gives whole Unix seconds, so the raw value 116444736000000000 maps
    // to 0 and that value plus 10000000 maps to 1.
    ULARGE_INTEGER ticks;
    ticks.LowPart = time.dwLowDateTime;
    ticks.HighPart = time.dwHighDateTime;
    return static_cast<int64_t>((ticks.QuadPart - 116444736000000000ULL) / 10000000ULL);
}

FILETIME FileTimeOf(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second)
{
    // The value-initialised SYSTEMTIME leaves milliseconds and day of week at zero, so each built
    // time is a whole second, as UnixSeconds needs for an exact comparison.
    SYSTEMTIME system{};
    system.wYear = year;
    system.wMonth = month;
    system.wDay = day;
    system.wHour = hour;
    system.wMinute = minute;
    system.wSecond = second;
    FILETIME file;
    SystemTimeToFileTime(&system, &file);
    return file;
}

// Holds a file open for writing without any sharing, as another program might.
HANDLE HoldExclusively(const std::wstring& path)
{
    // Share mode 0 makes every later open of the path fail with a sharing violation until the
    // caller closes the returned handle.
    return CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
}

}  // namespace

TEST(FileServicesOpen, MissingFileAndMissingFolderGiveTheirCodes)
{
    ScratchFolder scratch;
    // Each case pairs a path with the code expected: a missing leaf in an existing folder gives
    // ERROR_FILE_NOT_FOUND, a missing parent folder gives ERROR_PATH_NOT_FOUND.
    struct Case {
        std::wstring path;
        DWORD error;
    } cases[] = {
        {scratch / L"absent.txt", ERROR_FILE_NOT_FOUND},
        {scratch / L"no-such-folder\\absent.txt", ERROR_PATH_NOT_FOUND},
    };
    for (const Case& c : cases) {
        // Clearing the code first keeps a leftover code from the previous case from passing the
        // check.
        SetLastError(0);
        EXPECT_EQ(os::OpenForReading(c.path.c_str()), INVALID_HANDLE_VALUE);
        EXPECT_EQ(os::LastError(), c.error) << c.path;
    }
}

TEST(FileServicesOpen, FileHeldWithoutReadSharingGivesSharingViolation)
{
    ScratchFolder scratch;
    const std::wstring file = scratch.WriteFile(L"locked.txt", "locked");
    HANDLE other = HoldExclusively(file);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);

    EXPECT_EQ(os::OpenForReading(file.c_str()), INVALID_HANDLE_VALUE);
    EXPECT_EQ(os::LastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));

    // Once the holder is closed the same open succeeds, showing the earlier refusal came from the
    // holder and not from the file.
    CloseHandle(other);
    os::FileHandle again(os::OpenForReading(file.c_str()));
    EXPECT_TRUE(again.IsOpen());
}

TEST(FileServicesOpen, ReadingSharesReadButNotWrite)
{
    ScratchFolder scratch;
    const std::wstring file = scratch.WriteFile(L"shared.txt", "abc");
    os::FileHandle reader(os::OpenForReading(file.c_str()));
    ASSERT_TRUE(reader.IsOpen());

    // A second reader gets in, so OpenForReading shares reading.
    os::FileHandle secondReader(os::OpenForReading(file.c_str()));
    EXPECT_TRUE(secondReader.IsOpen());
    // Both readers are still open and neither shares writing, so a writer is refused even though
    // it shares reading itself.
    HANDLE writer = CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_EQ(writer, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
}

TEST(FileServicesOpen, FolderOpensOnlyAsFolder)
{
    ScratchFolder scratch;
    const std::wstring folder = scratch.MakeFolder(L"sub");

    // Without Target::Folder the open of a folder fails.
    EXPECT_EQ(os::OpenForReading(folder.c_str()), INVALID_HANDLE_VALUE);
    os::FileHandle asFolder(os::OpenForReading(folder.c_str(), os::Target::Folder));
    EXPECT_TRUE(asFolder.IsOpen());
    // The folder handle is released before OpenFolderForChange, so that open is tested on its own.
    asFolder.Reset();
    os::FileHandle forChange(os::OpenFolderForChange(folder.c_str()));
    EXPECT_TRUE(forChange.IsOpen());
    // The parent of the missing folder exists, so the code is ERROR_FILE_NOT_FOUND rather than
    // ERROR_PATH_NOT_FOUND.
    EXPECT_EQ(os::OpenFolderForChange((scratch / L"absent").c_str()), INVALID_HANDLE_VALUE);
    EXPECT_EQ(os::LastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST(FileServicesCreate, CreateNewNeverTouchesAnExistingFile)
{
    ScratchFolder scratch;
    const std::wstring file = scratch.WriteFile(L"keep.txt", "original content");
    // Both creators take a path and an IfExists, so one loop checks the Fail rule on each.
    for (auto create : {os::CreateForWriting, os::CreateForReadWrite}) {
        SetLastError(0);
        EXPECT_EQ(create(file.c_str(), os::IfExists::Fail), INVALID_HANDLE_VALUE);
        EXPECT_EQ(os::LastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
        // Unchanged content shows that the refused create did not truncate the file before
        // failing.
        EXPECT_EQ(ScratchFolder::ReadFile(file), "original content");
    }
}

TEST(FileServicesCreate, ReplaceEmptiesAnExistingFile)
{
    ScratchFolder scratch;
    const std::wstring file = scratch.WriteFile(L"old.txt", "old content");
    // Replace opens the existing file emptied; the handle is released before the content is read
    // back.
    os::FileHandle created(os::CreateForWriting(file.c_str(), os::IfExists::Replace));
    ASSERT_TRUE(created.IsOpen());
    created.Reset();
    EXPECT_EQ(ScratchFolder::ReadFile(file), "");
}

TEST(FileServicesCreate, WritingSharesReadAndReadWriteSharesNothing)
{
    ScratchFolder scratch;
    const std::wstring shared = scratch / L"shared.smk";
    const std::wstring exclusive = scratch / L"exclusive.bin";
    // The writer shares reading and the read-write creator shares nothing; the tolerant reader
    // below tells the two apart.
    os::FileHandle writer(os::CreateForWriting(shared.c_str(), os::IfExists::Fail));
    os::FileHandle restorer(os::CreateForReadWrite(exclusive.c_str(), os::IfExists::Fail));
    ASSERT_TRUE(writer.IsOpen());
    ASSERT_TRUE(restorer.IsOpen());

    // A reader that tolerates the writer gets in beside the one that shares reading,
    // but not beside the one that shares nothing.
    auto openTolerantReader = [](const std::wstring& path) {
        // The reader shares both reading and writing, so the only thing that can refuse it is the
        // sharing granted by the handle already open.
        return CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                           nullptr);
    };
    HANDLE sharedReader = openTolerantReader(shared);
    EXPECT_NE(sharedReader, INVALID_HANDLE_VALUE);
    CloseHandle(sharedReader);
    // The read-write handle grants no sharing, so even the tolerant reader fails.
    EXPECT_EQ(openTolerantReader(exclusive), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
}

TEST(FileServicesContent, WriteFlushReadAndEndOfFile)
{
    ScratchFolder scratch;
    const std::wstring file = scratch / L"data.bin";
    const std::string bytes = "0123456789abcdef";
    {
        os::FileHandle out(os::CreateForWriting(file.c_str(), os::IfExists::Fail));
        DWORD written = 0;
        // The writer's scope ends after the flush, so the file is closed before it is opened for
        // reading.
        ASSERT_TRUE(os::Write(out.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written));
        EXPECT_EQ(written, bytes.size());
        EXPECT_TRUE(os::Flush(out.Get()));
    }
    os::FileHandle in(os::OpenForReading(file.c_str()));
    char buffer[64] = {};
    DWORD got = 0;
    // Ten of the sixteen bytes are read, leaving six.
    ASSERT_TRUE(os::Read(in.Get(), buffer, 10, &got));
    EXPECT_EQ(std::string(buffer, got), "0123456789");
    // Asking for 64 bytes when six remain is a short read that still succeeds and reports 6.
    ASSERT_TRUE(os::Read(in.Get(), buffer, sizeof buffer, &got));
    EXPECT_EQ(std::string(buffer, got), "abcdef");
    // Presetting 99 shows that Read itself writes the count of 0.
    got = 99;
    // At the end of the file Read succeeds with zero bytes, which is how the end is told apart
    // from an error.
    EXPECT_TRUE(os::Read(in.Get(), buffer, sizeof buffer, &got));
    EXPECT_EQ(got, 0u);
}

TEST(FileServicesContent, SkipForwardMovesOnAndRefusesBackwards)
{
    ScratchFolder scratch;
    const std::wstring file = scratch.WriteFile(L"skip.bin", "ABCDEFGHIJ");
    os::FileHandle in(os::OpenForReading(file.c_str()));
    char c = 0;
    DWORD got = 0;

    // Skipping 3 from position 0 lands on index 3, the letter D; reading it moves the position to
    // 4.
    ASSERT_TRUE(os::SkipForward(in.Get(), 3));
    ASSERT_TRUE(os::Read(in.Get(), &c, 1, &got));
    EXPECT_EQ(c, 'D');

    SetLastError(0);
    // A negative count is refused with ERROR_NEGATIVE_SEEK.
    EXPECT_FALSE(os::SkipForward(in.Get(), -2));
    EXPECT_EQ(os::LastError(), static_cast<DWORD>(ERROR_NEGATIVE_SEEK));
    // The position is still 4, so the next byte is E.
    ASSERT_TRUE(os::Read(in.Get(), &c, 1, &got));
    EXPECT_EQ(c, 'E') << "a refused skip leaves the position where it was";

    // The low 32 bits of this count are zero, so a count cut to 32 bits would not move the
    // position and the next read would give F; a whole count puts the position far past the ten
    // bytes and the read returns 0 bytes.
    ASSERT_TRUE(os::SkipForward(in.Get(), 0x100000000LL)) << "64-bit counts pass whole";
    EXPECT_TRUE(os::Read(in.Get(), &c, 1, &got));
    EXPECT_EQ(got, 0u);
}

TEST(FileServicesContent, SeekToSetsThePositionFromTheStartAndSizeOfTellsTheLength)
{
    ScratchFolder scratch;
    const std::wstring file = scratch / L"seek.bin";
    os::FileHandle out(os::CreateForReadWrite(file.c_str(), os::IfExists::Fail));
    ASSERT_TRUE(out.IsOpen());
    int64_t size = -1;
    // A freshly created file has size 0.
    ASSERT_TRUE(os::SizeOf(out.Get(), &size));
    EXPECT_EQ(size, 0);
    DWORD moved = 0;
    ASSERT_TRUE(os::Write(out.Get(), "ABCDEF", 6, &moved));
    ASSERT_TRUE(os::SizeOf(out.Get(), &size));
    EXPECT_EQ(size, 6);

    // A rewind lets the first bytes be written again without changing the length.
    ASSERT_TRUE(os::SeekTo(out.Get(), 0));
    ASSERT_TRUE(os::Write(out.Get(), "xy", 2, &moved));
    ASSERT_TRUE(os::SizeOf(out.Get(), &size));
    EXPECT_EQ(size, 6);
    char c = 0;
    // Position 4 in "xyCDEF" is E; reading it leaves the position at 5.
    ASSERT_TRUE(os::SeekTo(out.Get(), 4));
    ASSERT_TRUE(os::Read(out.Get(), &c, 1, &moved));
    EXPECT_EQ(c, 'E');

    SetLastError(0);
    // SeekTo -1 is refused with ERROR_NEGATIVE_SEEK, like SkipForward.
    EXPECT_FALSE(os::SeekTo(out.Get(), -1));
    EXPECT_EQ(os::LastError(), static_cast<DWORD>(ERROR_NEGATIVE_SEEK));
    // The position stayed at 5, so the next byte is F.
    ASSERT_TRUE(os::Read(out.Get(), &c, 1, &moved));
    EXPECT_EQ(c, 'F') << "a refused seek leaves the position where it was";
    // The handle shares nothing, so it is released before the file is read back.
    out.Reset();
    EXPECT_EQ(ScratchFolder::ReadFile(file), "xyCDEF");
}

TEST(FileServicesContent, SizeOfAClosedHandleFailsWithZeroSize)
{
    // Presetting 99 shows that SizeOf writes 0 even when it fails.
    int64_t size = 99;
    SetLastError(0);
    EXPECT_FALSE(os::SizeOf(INVALID_HANDLE_VALUE, &size));
    EXPECT_EQ(size, 0);
    EXPECT_EQ(os::LastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST(FileServicesWholeFiles, CopyNeverReplacesWhenAskedNotTo)
{
    ScratchFolder scratch;
    const std::wstring source = scratch.WriteFile(L"source.txt", "new");
    const std::wstring target = scratch.WriteFile(L"target.txt", "existing");

    // With Fail an existing target gives ERROR_FILE_EXISTS and its content stays.
    EXPECT_FALSE(os::CopyFileTo(source.c_str(), target.c_str(), os::IfExists::Fail));
    EXPECT_EQ(os::LastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
    EXPECT_EQ(ScratchFolder::ReadFile(target), "existing");

    // With Replace the same copy overwrites the target.
    EXPECT_TRUE(os::CopyFileTo(source.c_str(), target.c_str(), os::IfExists::Replace));
    EXPECT_EQ(ScratchFolder::ReadFile(target), "new");

    const std::wstring fresh = scratch / L"fresh.txt";
    // With Fail a free target name is copied to normally.
    EXPECT_TRUE(os::CopyFileTo(source.c_str(), fresh.c_str(), os::IfExists::Fail));
    EXPECT_EQ(ScratchFolder::ReadFile(fresh), "new");
}

TEST(FileServicesWholeFiles, SourceHeldForWritingIsReadThroughACopy)
{
    // A program that writes a file and lets others read it still makes our read open
    // fail (we do not share writing); a copy reads it. A holder that shares nothing
    // blocks the copy too, with the same code.
    ScratchFolder scratch;
    const std::wstring source = scratch.WriteFile(L"held.txt", "held");
    const std::wstring copy = scratch / L"copy.txt";
    {
        // The writer shares reading but not writing.
        HANDLE writer = CreateFileW(source.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(writer, INVALID_HANDLE_VALUE);
        // OpenForReading does not share writing, so it is refused while the writer is open.
        EXPECT_EQ(os::OpenForReading(source.c_str()), INVALID_HANDLE_VALUE);
        EXPECT_EQ(os::LastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
        // The copy succeeds where the read open failed.
        EXPECT_TRUE(os::CopyFileTo(source.c_str(), copy.c_str(), os::IfExists::Fail));
        EXPECT_EQ(ScratchFolder::ReadFile(copy), "held");
        CloseHandle(writer);
    }
    // The copy is deleted so the Fail copy below cannot be refused for an existing target instead
    // of for the holder.
    ASSERT_TRUE(DeleteFileW(copy.c_str()));
    {
        HANDLE holder = HoldExclusively(source);
        ASSERT_NE(holder, INVALID_HANDLE_VALUE);
        EXPECT_FALSE(os::CopyFileTo(source.c_str(), copy.c_str(), os::IfExists::Fail));
        EXPECT_EQ(os::LastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
        // After the refused copy no file exists under the target name.
        EXPECT_FALSE(ScratchFolder::Exists(copy)) << "a failed copy leaves no partial file";
        CloseHandle(holder);
    }
}

// A move to a free name, over an existing file only when asked to, and of a missing
// file: what each name holds afterwards.
TEST(FileServicesWholeFiles, MoveReplacesOnlyWhenAskedTo)
{
    // Each case sets up which of the two names exist, the IfExists rule, the expected result and
    // what the target name must hold afterwards.
    struct Case {
        const char* what;
        bool sourceExists;
        bool targetExists;
        os::IfExists ifExists;
        bool moved;
        std::string targetAfter;  // empty: no file under the target name
    } cases[] = {
        {"free name", true, false, os::IfExists::Fail, true, "new"},
        {"free name, replace allowed", true, false, os::IfExists::Replace, true, "new"},
        {"taken name", true, true, os::IfExists::Fail, false, "existing"},
        {"taken name, replace allowed", true, true, os::IfExists::Replace, true, "new"},
        {"missing source", false, false, os::IfExists::Replace, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh scratch folder per case keeps the files of one case out of the next.
        ScratchFolder scratch;
        const std::wstring source = scratch / L"work.tmp";
        const std::wstring target = scratch / L"all.smk";
        if (c.sourceExists) scratch.WriteFile(L"work.tmp", "new");
        if (c.targetExists) scratch.WriteFile(L"all.smk", "existing");

        // Clearing the code lets the check below see only what the move set.
        SetLastError(0);
        EXPECT_EQ(os::MoveFileTo(source.c_str(), target.c_str(), c.ifExists), c.moved);

        if (!c.moved) {
            const DWORD error = os::LastError();
            // With an existing source the only refusal is the taken name, reported as either
            // ERROR_ALREADY_EXISTS or ERROR_FILE_EXISTS.
            if (c.sourceExists) {
                EXPECT_TRUE(error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) << error;
            } else {
                EXPECT_EQ(error, static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
            }
        }
        // The source name remains exactly when it existed and was not moved, and then it still
        // holds its content.
        EXPECT_EQ(ScratchFolder::Exists(source), c.sourceExists && !c.moved);
        if (c.sourceExists && !c.moved) {
            EXPECT_EQ(ScratchFolder::ReadFile(source), "new");
        }
        // An empty targetAfter means no file under the target name, as in the missing-source case.
        EXPECT_EQ(ScratchFolder::Exists(target), !c.targetAfter.empty());
        if (!c.targetAfter.empty()) {
            EXPECT_EQ(ScratchFolder::ReadFile(target), c.targetAfter);
        }
    }
}

TEST(FileServicesWholeFiles, IdentityIsTheSameForEveryNameOfOneFile)
{
    ScratchFolder scratch;
    const std::wstring file = scratch.WriteFile(L"one.txt", "1");
    const std::wstring other = scratch.WriteFile(L"other.txt", "1");
    const std::wstring secondName = scratch / L"second-name.txt";
    // The hard link gives the file a second name without a second file.
    ASSERT_TRUE(CreateHardLinkW(secondName.c_str(), file.c_str(), nullptr));
    const std::wstring folder = scratch.MakeFolder(L"folder");

    os::FileIdentity identity;
    os::FileIdentity again;
    os::FileIdentity byOtherName;
    os::FileIdentity ofOther;
    os::FileIdentity ofFolder;
    ASSERT_TRUE(os::IdentityOf(file.c_str(), &identity));
    ASSERT_TRUE(os::IdentityOf(file.c_str(), &again));
    ASSERT_TRUE(os::IdentityOf(secondName.c_str(), &byOtherName));
    ASSERT_TRUE(os::IdentityOf(other.c_str(), &ofOther));
    ASSERT_TRUE(os::IdentityOf(folder.c_str(), &ofFolder));
    // Reading the same name twice and reading the other name of the same file all give equal
    // identities.
    EXPECT_EQ(identity, again);
    EXPECT_EQ(identity, byOtherName);
    EXPECT_FALSE(identity == ofOther);
    EXPECT_FALSE(identity == ofFolder);
    // Both files share the scratch folder's volume, so their identities differ in the other
    // fields.
    EXPECT_EQ(identity.volume, ofOther.volume);

    // A file another program holds without any sharing is still told.
    HANDLE holder = HoldExclusively(other);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    os::FileIdentity ofHeld;
    EXPECT_TRUE(os::IdentityOf(other.c_str(), &ofHeld));
    EXPECT_EQ(ofHeld, ofOther);
    CloseHandle(holder);

    // Prefilling non-zero fields shows that a failed lookup resets the identity to its default.
    os::FileIdentity ofMissing{1, 2, 3};
    SetLastError(0);
    EXPECT_FALSE(os::IdentityOf((scratch / L"absent.txt").c_str(), &ofMissing));
    EXPECT_EQ(os::LastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(ofMissing, os::FileIdentity{});
}

TEST(FileServicesWholeFiles, LongPathGivesTheLongNamesOfAShortSpelling)
{
    ScratchFolder scratch;
    scratch.MakeFolder(L"a folder with a long name");
    const std::wstring file = scratch.WriteFile(L"a folder with a long name\\a file with a long name.text", "x");
    wchar_t shortForm[MAX_PATH] = {};
    // The test stops here if the system gives no short form that differs from the long path.
    ASSERT_GT(GetShortPathNameW(file.c_str(), shortForm, MAX_PATH), 0u);
    ASSERT_NE(std::wstring(shortForm), file) << "the system gives these names a short form";

    // The short spelling expands to the full long path, and a long path comes back unchanged.
    EXPECT_EQ(os::LongPathOf(shortForm), file);
    EXPECT_EQ(os::LongPathOf(file.c_str()), file);

    SetLastError(0);
    // A missing path gives an empty string, with either not-found code accepted.
    EXPECT_EQ(os::LongPathOf((scratch / L"absent folder\\absent.txt").c_str()), L"");
    const DWORD error = os::LastError();
    EXPECT_TRUE(error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) << error;
}

// A folder that is no reparse point, and a missing path, give no data and the code
// that says why.
TEST(FileServicesWholeFiles, ReparseDataOfAPlainFolderOrAMissingPathIsRefused)
{
    ScratchFolder scratch;
    const std::wstring folder = scratch.MakeFolder(L"plain");
    // Starting from non-empty data shows that a refusal clears the vector.
    std::vector<BYTE> data{1, 2, 3};
    SetLastError(0);
    EXPECT_FALSE(os::ReadReparseData(folder.c_str(), &data));
    EXPECT_TRUE(data.empty());
    EXPECT_EQ(os::LastError(), static_cast<DWORD>(ERROR_NOT_A_REPARSE_POINT));

    // The data is refilled so the second refusal must clear it again.
    data = {1};
    SetLastError(0);
    EXPECT_FALSE(os::ReadReparseData((scratch / L"absent").c_str(), &data));
    EXPECT_TRUE(data.empty());
    EXPECT_EQ(os::LastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST(FileServicesWholeFiles, RemoveFileAndExistence)
{
    ScratchFolder scratch;
    const std::wstring file = scratch.WriteFile(L"gone.txt", "x");
    // Exists is true for a file and for a folder.
    EXPECT_TRUE(os::Exists(file.c_str()));
    EXPECT_TRUE(os::Exists(scratch.Path().c_str()));
    EXPECT_TRUE(os::RemoveFile(file.c_str()));
    EXPECT_FALSE(os::Exists(file.c_str()));
    // Removing an already removed file fails with ERROR_FILE_NOT_FOUND.
    EXPECT_FALSE(os::RemoveFile(file.c_str()));
    EXPECT_EQ(os::LastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST(FileServicesAttributes, ReadOnlyRoundTripAndUnreadablePath)
{
    ScratchFolder scratch;
    const std::wstring file = scratch.WriteFile(L"ro.txt", "x");
    ASSERT_TRUE(os::WriteAttributes(file.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE));
    const DWORD attributes = os::ReadAttributes(file.c_str());
    // The read-only bit set through WriteAttributes reads back, and a file has no folder bit while
    // the scratch folder does.
    EXPECT_TRUE(attributes & os::kAttrReadOnly);
    EXPECT_FALSE(attributes & os::kAttrFolder);
    EXPECT_TRUE(os::ReadAttributes(scratch.Path().c_str()) & os::kAttrFolder);

    // A missing path gives INVALID_FILE_ATTRIBUTES with ERROR_FILE_NOT_FOUND.
    EXPECT_EQ(os::ReadAttributes((scratch / L"absent").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(os::LastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST(FileServicesAttributes, NarrowPathFindsOnlyWhatTheCodePageHolds)
{
    ScratchFolder scratch;
    // The Japanese name can be written in Shift-JIS; the Hangul name cannot.
    const std::wstring japanese = scratch.WriteFile(L"日本語の名前.txt", "x");
    const std::wstring hangul = scratch.WriteFile(L"한국어.txt", "x");

    // The narrow paths are Shift-JIS whatever the system's code page.
    EXPECT_NE(os::ReadAttributesNarrow(test_support::Narrow(japanese).c_str()), INVALID_FILE_ATTRIBUTES);
    // The Hangul name has no Shift-JIS form, so its narrow path finds nothing.
    EXPECT_EQ(os::ReadAttributesNarrow(test_support::Narrow(hangul).c_str()), INVALID_FILE_ATTRIBUTES);
    // The wide path finds the same file, so the narrow failure comes from the conversion and not
    // from the file.
    EXPECT_NE(os::ReadAttributes(hangul.c_str()), INVALID_FILE_ATTRIBUTES);
    // A lead byte without its trail byte is no name at all, not the replacement
    // character ("・") that a lenient conversion would make of it.
    scratch.WriteFile(L"\u30FB", "x");
    // The scratch folder path followed by a single lead byte with no trail byte.
    const std::string leadByteOnly = test_support::Narrow(scratch.Path() + L"\\") + "\x93";
    EXPECT_EQ(os::ReadAttributesNarrow(leadByteOnly.c_str()), INVALID_FILE_ATTRIBUTES);
    // The refusal code is ERROR_NO_UNICODE_TRANSLATION, not a not-found code.
    EXPECT_EQ(os::LastError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));
}

TEST(FileServicesFolders, OneLevelAtATime)
{
    ScratchFolder scratch;
    const std::wstring folder = scratch / L"level";

    // The second MakeFolder on the same path fails with ERROR_ALREADY_EXISTS.
    EXPECT_TRUE(os::MakeFolder(folder.c_str()));
    EXPECT_FALSE(os::MakeFolder(folder.c_str()));
    EXPECT_EQ(os::LastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    // A missing parent is not created: MakeFolder makes one level and fails with
    // ERROR_PATH_NOT_FOUND.
    EXPECT_FALSE(os::MakeFolder((scratch / L"missing\\below").c_str()));
    EXPECT_EQ(os::LastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));

    scratch.WriteFile(L"level\\content.txt", "x");
    // A folder holding a file is refused with ERROR_DIR_NOT_EMPTY; once the file is deleted the
    // folder is removed.
    EXPECT_FALSE(os::RemoveEmptyFolder(folder.c_str()));
    EXPECT_EQ(os::LastError(), static_cast<DWORD>(ERROR_DIR_NOT_EMPTY));
    ASSERT_TRUE(DeleteFileW((scratch / L"level\\content.txt").c_str()));
    EXPECT_TRUE(os::RemoveEmptyFolder(folder.c_str()));
    EXPECT_FALSE(ScratchFolder::Exists(folder));
}

TEST(FileServicesListing, ListsEveryItemAndEndsWithNoMoreFiles)
{
    ScratchFolder scratch;
    scratch.WriteFile(L"a.txt", "a");
    scratch.WriteFile(L"b.smk", "");
    scratch.MakeFolder(L"sub");
    // The listing also yields the "." and ".." entries, so they are part of the expected set.
    const std::set<std::wstring> expected = {L".", L"..", L"a.txt", L"b.smk", L"sub"};

    WIN32_FIND_DATAW item;
    HANDLE listing = os::FindFirst((scratch / L"*.*").c_str(), &item);
    ASSERT_NE(listing, INVALID_HANDLE_VALUE);
    std::set<std::wstring> seen;
    bool subIsFolder = false;
    // FindFirst has already filled the first item, so the loop records before it advances.
    do {
        seen.insert(item.cFileName);
        if (std::wstring(item.cFileName) == L"sub") {
            subIsFolder = (item.dwFileAttributes & os::kAttrFolder) != 0;
        }
    } while (os::FindNext(listing, &item));
    // The loop must end because the listing ran out, not because of another error.
    EXPECT_EQ(os::LastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
    // FindEnd closes the listing handle and reports success.
    EXPECT_TRUE(os::FindEnd(listing));
    EXPECT_EQ(seen, expected);
    EXPECT_TRUE(subIsFolder);
}

TEST(FileServicesListing, ListingOfAMissingFolderDoesNotStart)
{
    ScratchFolder scratch;
    WIN32_FIND_DATAW item;
    // A missing folder in the pattern gives INVALID_HANDLE_VALUE with ERROR_PATH_NOT_FOUND.
    EXPECT_EQ(os::FindFirst((scratch / L"absent\\*.*").c_str(), &item), INVALID_HANDLE_VALUE);
    EXPECT_EQ(os::LastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

TEST(FileServicesStatus, FileBlockHoldsSizeModeDriveAndTimes)
{
    ScratchFolder scratch;
    const std::wstring file = scratch.WriteFile(L"status.txt", "12345");
    // Three different years keep the creation, access and write times from being mistaken for one
    // another.
    const FILETIME creation = FileTimeOf(2011, 3, 15, 10, 20, 30);
    const FILETIME access = FileTimeOf(2012, 5, 16, 11, 21, 31);
    const FILETIME write = FileTimeOf(2013, 7, 17, 12, 22, 32);
    // Write-attributes access is enough for SetFileTime; the handle is closed before Stat runs.
    HANDLE handle = CreateFileW(file.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_TRUE(SetFileTime(handle, &creation, &access, &write));
    CloseHandle(handle);

    cipher::StatBlock block;
    ASSERT_TRUE(os::Stat(file.c_str(), &block));
    // The size is the five bytes written.
    EXPECT_EQ(block.Size, 5);
    // The type bits of the mode mark a regular file (0x8000), following the POSIX stat layout.
    EXPECT_EQ(block.Mode & 0xF000, 0x8000);
    // Drives are numbered from 0 for A:, so C: is 2, and the second device field repeats it.
    EXPECT_EQ(block.Device, 2u) << "the scratch folder is on C:";
    EXPECT_EQ(block.DeviceAgain, block.Device);
    EXPECT_EQ(block.AccessTime, UnixSeconds(access));
    EXPECT_EQ(block.WriteTime, UnixSeconds(write));
    // A file system that keeps no creation time reports the write time instead.
    const bool kept = CreationTimesKept(scratch.Path());
    EXPECT_EQ(block.CreationTime, kept ? UnixSeconds(creation) : UnixSeconds(write)) << "creation times kept: " << kept;
}

TEST(FileServicesStatus, FolderBlockAndMissingPath)
{
    ScratchFolder scratch;
    const std::wstring folder = scratch.MakeFolder(L"folder");
    cipher::StatBlock block;
    ASSERT_TRUE(os::Stat(folder.c_str(), &block));
    // The type bits mark a folder (0x4000), and a folder reports size 0.
    EXPECT_EQ(block.Mode & 0xF000, 0x4000);
    EXPECT_EQ(block.Size, 0);

    // Filling the block with a non-zero pattern makes the zeroing by a failed Stat visible.
    std::memset(&block, 0xAB, sizeof block);
    EXPECT_FALSE(os::Stat((scratch / L"absent").c_str(), &block));
    const cipher::StatBlock zero{};
    EXPECT_EQ(std::memcmp(&block, &zero, sizeof block), 0) << "a failed status is all zeros";
}

// Compression is set on a new file of the scratch folder's volume (C:). The volume
// reports in its flags whether it compresses single files, and the one test below
// holds the service to that report: set where the volume compresses, refused with an
// error code where it cannot (as under Wine, whose volumes never compress).
TEST(FileServicesVolume, CompressionFollowsWhatTheVolumeReports)
{
    os::VolumeInfo volume;
    // The volume query must succeed and give a non-empty file system name.
    ASSERT_TRUE(os::QueryVolume(L"C:\\", &volume));
    EXPECT_GT(std::wcslen(volume.fileSystemName), 0u);
    // The volume's own flag decides which outcome the checks below expect.
    const bool compresses = (volume.flags & os::kVolumeCompressesFiles) != 0;
    SCOPED_TRACE(compresses ? "the volume compresses single files" : "the volume cannot compress single files");

    ScratchFolder scratch;
    const std::wstring file = scratch / L"compress.bin";
    os::FileHandle out(os::CreateForReadWrite(file.c_str(), os::IfExists::Fail));
    ASSERT_TRUE(out.IsOpen());
    SetLastError(0);
    const bool set = os::SetCompression(out.Get());
    // The code is taken straight after SetCompression, before the release of the handle can change
    // it.
    const DWORD error = os::LastError();
    out.Reset();
    // The compressed attribute is read after the handle is released, by path.
    const bool marked = (os::ReadAttributes(file.c_str()) & os::kAttrCompressed) != 0;
    // Both the result and the attribute must agree with the volume's flag.
    EXPECT_EQ(set, compresses);
    EXPECT_EQ(marked, compresses);
    if (!compresses) {
        EXPECT_NE(error, 0u) << "a refusal carries its error code";
    }
}

TEST(FileServicesVolume, MissingDriveGivesAnErrorAndEmptyInfo)
{
    os::VolumeInfo volume;
    // Presetting flags shows that a failed query zeroes them.
    volume.flags = 0xFFFF;
    // Q: is taken to be no drive; the query fails with a non-zero code.
    EXPECT_FALSE(os::QueryVolume(L"Q:\\", &volume));
    EXPECT_NE(os::LastError(), 0u);
    EXPECT_EQ(volume.flags, 0u);
}

TEST(FileServicesHandle, ClosesOnScopeExitAndOnMove)
{
    ScratchFolder scratch;
    const std::wstring file = scratch / L"owned.bin";
    {
        // CreateForReadWrite shares nothing, so while this handle or the one it moves into is
        // open, no read open can succeed.
        os::FileHandle first(os::CreateForReadWrite(file.c_str(), os::IfExists::Fail));
        ASSERT_TRUE(first.IsOpen());
        os::FileHandle second(std::move(first));
        // After the move the source no longer owns the handle and reports closed, while the target
        // owns it.
        EXPECT_FALSE(first.IsOpen());
        EXPECT_TRUE(second.IsOpen());
    }
    // Exclusive while open: this succeeds only when the handle was closed.
    os::FileHandle reopened(os::OpenForReading(file.c_str()));
    EXPECT_TRUE(reopened.IsOpen());
}
