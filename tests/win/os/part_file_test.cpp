// Temporaries and the move into place: the names a run writes under, the leftovers
// of a run that ended in the middle, and a final name that appeared meanwhile.
#include "os/part_file.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "os/busy_retry.h"
#include "os/file_fault_seam.h"
#include "scratch_folder.h"

using test_support::ScratchFolder;

TEST(PartFile, NamesEndInTheRunsOwnEndingBesideTheFinalName)
{
    EXPECT_EQ(os::PartPathOf(L"D:\\out\\a.txt.smk", 0), L"D:\\out\\a.txt.smk.vkpart");
    EXPECT_EQ(os::PartPathOf(L"D:\\out\\a.txt.smk", 2), L"D:\\out\\a.txt.smk.2.vkpart");
    // A final name close to the longest path gets a short name in the same folder.
    const std::wstring longName = L"D:\\out\\" + std::wstring(250, L'x');
    EXPECT_EQ(os::PartPathOf(longName, 0), L"D:\\out\\~vk0.vkpart");
    EXPECT_EQ(os::PartPathOf(longName, 3), L"D:\\out\\~vk3.vkpart");
}

TEST(PartFile, ALeftoverOfAnEarlierRunIsRemovedAndItsNameTaken)
{
    for (const DWORD leftoverAttributes : {DWORD(FILE_ATTRIBUTE_ARCHIVE), DWORD(FILE_ATTRIBUTE_READONLY)}) {
        SCOPED_TRACE(leftoverAttributes);
        ScratchFolder scratch;
        const std::wstring final = scratch / L"a.txt";
        const std::wstring leftover = scratch.WriteFile(L"a.txt.vkpart", "torn by a crash");
        SetFileAttributesW(leftover.c_str(), leftoverAttributes);
        std::wstring part;

        os::FileHandle created(os::CreatePartFile(final, os::PartAccess::Write, &part));

        ASSERT_TRUE(created.IsOpen()) << os::LastError();
        EXPECT_EQ(part, leftover);
        created.Reset();
        EXPECT_EQ(ScratchFolder::ReadFile(part), "");
    }
}

TEST(PartFile, AFreeNameIsCreatedWithoutLookingForALeftover)
{
    ScratchFolder scratch;
    os::FaultGuard guard;  // no faults: records the calls
    std::wstring part;

    os::FileHandle created(os::CreatePartFile(scratch / L"a.txt", os::PartAccess::Write, &part));

    ASSERT_TRUE(created.IsOpen()) << os::LastError();
    EXPECT_EQ(part, scratch / L"a.txt.vkpart");
    EXPECT_EQ(guard.Calls(os::Op::Create), 1);
    EXPECT_EQ(guard.Calls(os::Op::ReadAttributes), 0);
    EXPECT_EQ(guard.Calls(os::Op::RemoveFile), 0);
}

TEST(PartFile, ALeftoverThatStaysOrAFolderOfThatNameGivesANumberedName)
{
    ScratchFolder scratch;
    const std::wstring held = scratch.WriteFile(L"held.txt.vkpart", "held by another program");
    HANDLE other = CreateFileW(held.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    scratch.MakeFolder(L"folder.txt.vkpart");
    const os::BusyRetryWindowGuard shortRetries(std::chrono::milliseconds(100));
    struct Case {
        const wchar_t* final;
        const wchar_t* expected;
    };
    for (const Case& c : {Case{L"held.txt", L"held.txt.1.vkpart"}, Case{L"folder.txt", L"folder.txt.1.vkpart"}}) {
        SCOPED_TRACE(std::string(c.final, c.final + wcslen(c.final)));
        std::wstring part;
        os::FileHandle created(os::CreatePartFile(scratch / c.final, os::PartAccess::ReadWrite, &part));
        ASSERT_TRUE(created.IsOpen()) << os::LastError();
        EXPECT_EQ(part, scratch / c.expected);
    }
    CloseHandle(other);
    EXPECT_EQ(ScratchFolder::ReadFile(held), "held by another program");
    EXPECT_TRUE(ScratchFolder::IsFolder(scratch / L"folder.txt.vkpart"));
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
        os::FileHandle file(os::CreatePartFile(final, os::PartAccess::ReadWrite, &part));
        ASSERT_TRUE(file.IsOpen()) << os::LastError();
        DWORD written = 0;
        ASSERT_TRUE(os::Write(file.Get(), "whole", 5, &written));
        ASSERT_TRUE(os::WriteAttributesOf(file.Get(), FILE_ATTRIBUTE_READONLY));

        EXPECT_EQ(os::PutOpenFileInPlace(file.Get(), final), c.expected);

        if (c.expected == os::Placement::Failed) EXPECT_EQ(os::LastError(), c.failure);
        EXPECT_TRUE(file.IsOpen());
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
