// The names standing in the folders a run writes into: listed once per folder, found
// without regard to case, kept up to date with what the run places, and asked about
// by path when a folder cannot be listed.
#include "os/folder_names.h"

#include <gtest/gtest.h>

#include <string>

#include "os/file_fault_seam.h"
#include "scratch_folder.h"

using test_support::ScratchFolder;

TEST(FolderNames, WhatStandsInTheFolderIsTakenInAnyCaseAndNothingElse)
{
    ScratchFolder scratch;
    scratch.WriteFile(L"Report.txt", "x");
    scratch.MakeFolder(L"Photos");
    scratch.WriteFile(L"写真.jpg", "x");
    os::FolderNames names;
    struct Case {
        const wchar_t* name;
        bool taken;
    };
    for (const Case& c :
         {Case{L"Report.txt", true}, Case{L"REPORT.TXT", true}, Case{L"photos", true}, Case{L"写真.JPG", true},
          Case{L"Report.txt.vkpart", false}, Case{L"Report", false}, Case{L"other.txt", false}}) {
        SCOPED_TRACE(std::string(c.name, c.name + wcslen(c.name)));
        EXPECT_EQ(names.Taken(scratch / c.name), c.taken);
    }
}

TEST(FolderNames, EachFolderIsListedOnceAndPlacedNamesAreNoted)
{
    ScratchFolder scratch;
    scratch.WriteFile(L"a.txt", "x");
    const std::wstring sub = scratch.MakeFolder(L"sub");
    os::FolderNames names;
    os::FaultGuard guard;  // no faults: records the calls

    EXPECT_TRUE(names.Taken(scratch / L"a.txt"));
    for (int n = 0; n < 20; ++n) EXPECT_FALSE(names.Taken(scratch / (L"f" + std::to_wstring(n))));
    EXPECT_FALSE(names.Taken(sub + L"\\b.txt"));
    names.Note(sub + L"\\b.txt");
    EXPECT_TRUE(names.Taken(sub + L"\\B.TXT"));

    EXPECT_EQ(guard.Calls(os::Op::FindFirst), 2);  // the scratch folder and sub, once each
    EXPECT_EQ(guard.Calls(os::Op::Exists), 0);
    EXPECT_EQ(guard.Calls(os::Op::FindEnd), guard.Calls(os::Op::FindFirst));
}

TEST(FolderNames, AFolderThatCannotBeListedIsAskedAboutByPath)
{
    ScratchFolder scratch;
    scratch.WriteFile(L"a.txt", "x");
    for (const os::Op failing : {os::Op::FindFirst, os::Op::FindNext}) {
        SCOPED_TRACE(static_cast<int>(failing));
        os::FaultGuard guard;
        guard.Add(os::Fault::Fail(failing, ERROR_ACCESS_DENIED));
        os::FolderNames names;

        EXPECT_TRUE(names.Taken(scratch / L"a.txt"));
        EXPECT_FALSE(names.Taken(scratch / L"b.txt"));
        names.Note(scratch / L"b.txt");  // not listed: the noted name is asked about by path too
        EXPECT_FALSE(names.Taken(scratch / L"b.txt"));

        EXPECT_GE(guard.TimesFired(0), 1);
        EXPECT_EQ(guard.Calls(os::Op::Exists), 3);
    }
}

// The file system finds a file by its short name too: a restored "LONGFI~1.TXT" would
// land on "longfilename.txt". The listing's short names count as taken, as the
// system gave them (read back here, not guessed).
TEST(FolderNames, TheShortNameOfAFileThereIsTaken)
{
    ScratchFolder scratch;
    const std::wstring file = scratch.WriteFile(L"longfilename.txt", "x");
    wchar_t shortPath[MAX_PATH] = {};
    ASSERT_NE(GetShortPathNameW(file.c_str(), shortPath, MAX_PATH), 0u);
    const std::wstring shortName = std::wstring(shortPath).substr(std::wstring(shortPath).find_last_of(L'\\') + 1);
    ASSERT_NE(shortName, L"longfilename.txt") << "the file system gave the file no short name";
    os::FolderNames names;

    EXPECT_TRUE(names.Taken(scratch / shortName));
    EXPECT_FALSE(names.Taken(scratch / (shortName.substr(0, shortName.find(L'~')) + L"~9.TXT")));
}
