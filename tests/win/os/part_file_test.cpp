// Temporaries and the move into place: the names a run writes under, the leftovers
// of a run that ended in the middle, and a final name that appeared meanwhile.
#include "os/part_file.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "os/busy_retry.h"
#include "os/file_fault_seam.h"
#include "os/temporary_record.h"
#include "scratch_folder.h"
#include "torn_temporary.h"

using test_support::LeaveTornTemporary;
using test_support::ScratchFolder;

TEST(PartFile, NamesEndInTheRunsOwnEndingBesideTheFinalName)
{
    EXPECT_EQ(os::PartPathOf(L"D:\\out\\a.txt.smk", 0), L"D:\\out\\a.txt.smk.vkpart");
    EXPECT_EQ(os::PartPathOf(L"D:\\out\\a.txt.smk", 2), L"D:\\out\\a.txt.smk.2.vkpart");
    // A final name close to the longest file name gets a short name in the same folder.
    const std::wstring longName = L"D:\\out\\" + std::wstring(250, L'x');
    EXPECT_EQ(os::PartPathOf(longName, 0), L"D:\\out\\~vk0.vkpart");
    EXPECT_EQ(os::PartPathOf(longName, 3), L"D:\\out\\~vk3.vkpart");
}

// A final path of up to 259 characters gives a temporary of 260 or more, which only the
// extended form reaches on a system without long-path support; the short fallback name
// would not help, as a long folder alone can make it too long.
TEST(PartFile, ATemporaryLongerThanAPathMayBeIsGivenInItsExtendedForm)
{
    const std::wstring folder = L"D:\\" + std::wstring(250, L'f');
    EXPECT_EQ(os::PartPathOf(folder + L"\\a.txt", 0), L"\\\\?\\" + folder + L"\\a.txt.vkpart");
    EXPECT_EQ(os::PartPathOf(folder + L"\\" + std::wstring(8, L'n'), 0),
              L"\\\\?\\" + folder + L"\\" + std::wstring(8, L'n') + L".vkpart");
    const std::wstring share = L"\\\\server\\share\\" + std::wstring(240, L's');
    EXPECT_EQ(os::PartPathOf(share + L"\\a.txt", 1),
              L"\\\\?\\UNC\\server\\share\\" + std::wstring(240, L's') + L"\\a.txt.1.vkpart");
    const std::wstring deepFolder = L"D:\\" + std::wstring(200, L'f') + L"\\" + std::wstring(50, L'g');
    const std::wstring longFinal = deepFolder + L"\\" + std::wstring(251, L'x');
    EXPECT_EQ(os::PartPathOf(longFinal, 0), L"\\\\?\\" + deepFolder + L"\\~vk0.vkpart");
}

TEST(PartFile, ATemporaryOfALongFinalPathIsCreatedAndPlaced)
{
    ScratchFolder scratch;
    std::wstring relative = L"dddddddddd";
    std::wstring folder = scratch.MakeFolder(relative);
    while (folder.size() < 240) folder = scratch.MakeFolder(relative += L"\\dddddddddd");
    const std::wstring final = folder + L"\\" + std::wstring(259 - folder.size() - 1, L'n');
    ASSERT_EQ(final.size(), 259u);
    std::wstring part;
    std::vector<std::wstring> kept;

    os::FileHandle created(os::CreatePartFile(final, os::PartAccess::Write, &part, &kept));

    ASSERT_TRUE(created.IsOpen()) << os::LastError();
    EXPECT_TRUE(part.starts_with(L"\\\\?\\")) << testing::PrintToString(part);
    created.Reset();
    EXPECT_EQ(os::PutInPlace(part, final), os::Placement::Placed);
    EXPECT_TRUE(ScratchFolder::Exists(final));
}

TEST(PartFile, ALeftoverThatTheRecordProvesTheProgramsIsRemovedAndItsNameTaken)
{
    for (const DWORD leftoverAttributes : {DWORD(FILE_ATTRIBUTE_ARCHIVE), DWORD(FILE_ATTRIBUTE_READONLY)}) {
        SCOPED_TRACE(leftoverAttributes);
        ScratchFolder scratch;
        const std::wstring final = scratch / L"a.txt";
        const std::wstring leftover = LeaveTornTemporary(final, "torn by a crash");
        SetFileAttributesW(leftover.c_str(), leftoverAttributes);
        os::TreatRecordedRunsAsEnded();
        std::wstring part;
        std::vector<std::wstring> kept;

        os::FileHandle created(os::CreatePartFile(final, os::PartAccess::Write, &part, &kept));

        ASSERT_TRUE(created.IsOpen()) << os::LastError();
        EXPECT_EQ(part, leftover);
        EXPECT_TRUE(kept.empty());
        created.Reset();
        EXPECT_EQ(ScratchFolder::ReadFile(part), "");
        os::RemovePartFile(part);
    }
}

// Numbered temporaries are leftovers like the first: a user's own file under the first
// name made an earlier run take "a.txt.1.vkpart", which the next run proves and removes.
TEST(PartFile, ANumberedLeftoverIsRemovedAsTheFirstIs)
{
    ScratchFolder scratch;
    const std::wstring users = scratch.WriteFile(L"a.txt.vkpart", "the user's own");
    const std::wstring final = scratch / L"a.txt";
    const std::wstring leftover = LeaveTornTemporary(final, "torn");
    ASSERT_EQ(leftover, scratch / L"a.txt.1.vkpart");
    os::TreatRecordedRunsAsEnded();
    std::wstring part;
    std::vector<std::wstring> kept;

    os::FileHandle created(os::CreatePartFile(final, os::PartAccess::Write, &part, &kept));

    ASSERT_TRUE(created.IsOpen()) << os::LastError();
    EXPECT_EQ(part, leftover);
    EXPECT_EQ(ScratchFolder::ReadFile(users), "the user's own");
    created.Reset();
    EXPECT_EQ(ScratchFolder::ReadFile(part), "");
    os::RemovePartFile(part);
}

// A name is no proof: files under a temporary's name that the record does not prove
// a leftover of an ended run all stay, and the temporary takes the next free name.
TEST(PartFile, AFileThatNothingProvesTheProgramsStaysAndANumberedNameIsTaken)
{
    const os::BusyRetryWindowGuard shortRetries(std::chrono::milliseconds(100));
    struct Case {
        const char* what;
        bool named;  // given back for a result line
    };
    for (const Case& c : {Case{"a user's file", true}, Case{"a user's read-only file", true},
                          Case{"a running run's temporary, closed for a step by path", false},
                          Case{"a recorded temporary replaced by another file", true},
                          Case{"a file another program holds", true}, Case{"a folder", false}}) {
        SCOPED_TRACE(c.what);
        ScratchFolder scratch;
        const std::wstring final = scratch / L"a.txt";
        const std::wstring standing = scratch / L"a.txt.vkpart";
        const std::string what = c.what;
        HANDLE held = INVALID_HANDLE_VALUE;
        if (what == "a folder") {
            scratch.MakeFolder(L"a.txt.vkpart");
        } else if (what == "a running run's temporary, closed for a step by path") {
            LeaveTornTemporary(final, "in progress");
        } else if (what == "a recorded temporary replaced by another file") {
            // Moved there over the deleted temporary (a file made anew in its place may
            // get its index back on Linux, which NTFS never gives a second file).
            const std::wstring users = scratch.WriteFile(L"users.txt", "the user's own");
            LeaveTornTemporary(final, "torn");
            os::TreatRecordedRunsAsEnded();
            DeleteFileW(standing.c_str());
            MoveFileW(users.c_str(), standing.c_str());
        } else {
            scratch.WriteFile(L"a.txt.vkpart", "the user's own");
            if (what == "a user's read-only file") SetFileAttributesW(standing.c_str(), FILE_ATTRIBUTE_READONLY);
            if (what == "a file another program holds") {
                held = CreateFileW(standing.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
            }
        }
        const std::string before = ScratchFolder::IsFolder(standing) ? "" : ScratchFolder::ReadFile(standing);
        std::wstring part;
        std::vector<std::wstring> kept;

        os::FileHandle created(os::CreatePartFile(final, os::PartAccess::ReadWrite, &part, &kept));

        ASSERT_TRUE(created.IsOpen()) << os::LastError();
        EXPECT_EQ(part, scratch / L"a.txt.1.vkpart");
        EXPECT_EQ(kept, c.named ? std::vector<std::wstring>{standing} : std::vector<std::wstring>{});
        if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
        if (ScratchFolder::IsFolder(standing)) continue;
        EXPECT_EQ(ScratchFolder::ReadFile(standing), before);
        created.Reset();
        os::RemovePartFile(part);
        if (c.named) {
            // Named once: a second look at the same name gives no second line.
            std::vector<std::wstring> keptAgain;
            os::FileHandle again(os::CreatePartFile(final, os::PartAccess::ReadWrite, &part, &keptAgain));
            EXPECT_TRUE(keptAgain.empty());
            again.Reset();
            os::RemovePartFile(part);
        }
        SetFileAttributesW(standing.c_str(), FILE_ATTRIBUTE_NORMAL);
        os::RemovePartFile(standing);
    }
}

TEST(PartFile, AFreeNameIsCreatedWithoutLookingForALeftover)
{
    ScratchFolder scratch;
    os::FaultGuard guard;  // no faults: records the calls
    std::wstring part;
    std::vector<std::wstring> kept;

    os::FileHandle created(os::CreatePartFile(scratch / L"a.txt", os::PartAccess::Write, &part, &kept));

    ASSERT_TRUE(created.IsOpen()) << os::LastError();
    EXPECT_EQ(part, scratch / L"a.txt.vkpart");
    EXPECT_EQ(guard.Calls(os::Op::Create), 1);
    EXPECT_EQ(guard.Calls(os::Op::Open), 0);
    EXPECT_EQ(guard.Calls(os::Op::RemoveFile), 0);
    created.Reset();
    os::RemovePartFile(part);
}

TEST(PartFile, TheMoveIntoPlaceNeverReplacesANameThatAppeared)
{
    ScratchFolder scratch;
    const std::wstring part = scratch.WriteFile(L"a.txt.vkpart", "whole");
    const std::wstring final = scratch.WriteFile(L"a.txt", "appeared meanwhile");

    EXPECT_EQ(os::PutInPlace(part, final), os::Placement::NameTaken);

    EXPECT_EQ(ScratchFolder::ReadFile(final), "appeared meanwhile");
    EXPECT_EQ(ScratchFolder::ReadFile(part), "whole");
    scratch.MakeFolder(L"b.txt");
    const std::wstring partB = scratch.WriteFile(L"b.txt.vkpart", "whole");
    EXPECT_EQ(os::PutInPlace(partB, scratch / L"b.txt"), os::Placement::NameTaken);
    EXPECT_TRUE(ScratchFolder::IsFolder(scratch / L"b.txt"));
}

TEST(PartFile, AWholeFileTakesItsFinalNameWithItsAttributes)
{
    ScratchFolder scratch;
    const std::wstring part = scratch.WriteFile(L"a.txt.vkpart", "whole");
    SetFileAttributesW(part.c_str(), FILE_ATTRIBUTE_READONLY);
    const std::wstring final = scratch / L"a.txt";

    EXPECT_EQ(os::PutInPlace(part, final), os::Placement::Placed);

    EXPECT_EQ(ScratchFolder::ReadFile(final), "whole");
    EXPECT_NE(GetFileAttributesW(final.c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
    EXPECT_FALSE(ScratchFolder::Exists(part));
    SetFileAttributesW(final.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST(PartFile, AFailedMoveIsReportedWithItsError)
{
    ScratchFolder scratch;
    const std::wstring part = scratch.WriteFile(L"a.txt.vkpart", "whole");
    os::FaultGuard guard;
    guard.Add(os::Fault::Fail(os::Op::Move, ERROR_DISK_FULL));

    EXPECT_EQ(os::PutInPlace(part, scratch / L"a.txt"), os::Placement::Failed);

    EXPECT_EQ(os::LastError(), DWORD(ERROR_DISK_FULL));
    EXPECT_TRUE(ScratchFolder::Exists(part));
}

// The open temporary of a restored file, renamed through its handle: the same answers
// as the move by path, with the handle still open afterwards.
TEST(PartFile, AnOpenPartFileTakesItsFinalNameThroughItsHandleAndNeverReplaces)
{
    struct Case {
        const char* what;
        const wchar_t* standing;  // a file ("a.txt") or folder ("a.txt\\") at the final name
        DWORD failure;            // a move failure injected, or 0
        os::Placement expected;
    };
    for (const Case& c : {Case{"free name", nullptr, 0, os::Placement::Placed},
                          Case{"file appeared", L"a.txt", 0, os::Placement::NameTaken},
                          Case{"folder appeared", L"a.txt\\", 0, os::Placement::NameTaken},
                          Case{"rename fails", nullptr, ERROR_DISK_FULL, os::Placement::Failed}}) {
        SCOPED_TRACE(c.what);
        ScratchFolder scratch;
        const std::wstring final = scratch / L"a.txt";
        if (c.standing != nullptr && std::wstring(c.standing).ends_with(L"\\")) scratch.MakeFolder(L"a.txt");
        if (c.standing != nullptr && !std::wstring(c.standing).ends_with(L"\\")) scratch.WriteFile(L"a.txt", "there");
        os::FaultGuard guard;
        if (c.failure != 0) guard.Add(os::Fault::Fail(os::Op::Move, c.failure));
        std::wstring part;
        std::vector<std::wstring> kept;
        os::FileHandle file(os::CreatePartFile(final, os::PartAccess::ReadWrite, &part, &kept));
        ASSERT_TRUE(file.IsOpen()) << os::LastError();
        DWORD written = 0;
        ASSERT_TRUE(os::Write(file.Get(), "whole", 5, &written));
        ASSERT_TRUE(os::WriteAttributesOf(file.Get(), FILE_ATTRIBUTE_READONLY));

        EXPECT_EQ(os::PutOpenFileInPlace(file.Get(), part, final), c.expected);

        if (c.expected == os::Placement::Failed) EXPECT_EQ(os::LastError(), c.failure);
        // The handle still reads the file, whatever name it now has.
        char back[5] = {};
        DWORD read = 0;
        EXPECT_TRUE(os::SeekTo(file.Get(), 0) && os::Read(file.Get(), back, sizeof back, &read));
        EXPECT_EQ(std::string(back, read), "whole");
        file.Reset();
        const bool placed = c.expected == os::Placement::Placed;
        EXPECT_EQ(ScratchFolder::Exists(part), !placed);
        if (placed) {
            EXPECT_EQ(ScratchFolder::ReadFile(final), "whole");
            EXPECT_NE(GetFileAttributesW(final.c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
        } else if (c.standing != nullptr && c.failure == 0 && !ScratchFolder::IsFolder(final)) {
            EXPECT_EQ(ScratchFolder::ReadFile(final), "there");
        }
        SetFileAttributesW(placed ? final.c_str() : part.c_str(), FILE_ATTRIBUTE_NORMAL);
    }
}
