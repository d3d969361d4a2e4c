// The mark of the web. The file systems under Wine keep no named streams, so what a
// marked file reads as, and what a mark written is, are reached through the seam;
// the platform's own answer for an unmarked file is tested as it is.
#include "os/zone_mark.h"

#include <gtest/gtest.h>

#include <string>

#include "os/file_fault_seam.h"
#include "os/file_services.h"
#include "scratch_folder.h"

using os::Fault;
using os::Op;
using test_support::ScratchFolder;

TEST(ZoneMark, AFileWithoutAMarkReadsAsUnmarked)
{
    ScratchFolder scratch;
    const std::wstring file = scratch.WriteFile(L"a.smk", "container");
    std::string mark = "left over";

    EXPECT_FALSE(os::ReadZoneMark(file.c_str(), &mark));
    EXPECT_EQ(mark, "");
    EXPECT_FALSE(os::ReadZoneMark((scratch / L"missing.smk").c_str(), &mark));
}

TEST(ZoneMark, OnlyAMarkWithAZoneLineCounts)
{
    ScratchFolder scratch;
    const std::wstring file = scratch.WriteFile(L"a.smk", "container");
    struct Case {
        std::string stream;
        bool marked;
    };
    const Case cases[] = {
        {"[ZoneTransfer]\r\nZoneId=3\r\nHostUrl=https://example.invalid/a.smk\r\n", true},
        {"[ZoneTransfer]\r\nZoneId=3\r\n", true},
        {"[ZoneTransfer]\r\nHostUrl=https://example.invalid/a.smk\r\n", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stream);
        os::FaultGuard guard;
        guard.Add(Fault::ZoneMark(Op::ReadZoneMark, c.stream).ForPath(L"a.smk"));
        std::string mark;

        EXPECT_EQ(os::ReadZoneMark(file.c_str(), &mark), c.marked);

        EXPECT_EQ(mark, c.marked ? c.stream : "");
    }
}

TEST(ZoneMark, WrittenMarksAreRecordedAndAFailureKeepsItsError)
{
    ScratchFolder scratch;
    const std::wstring file = scratch.WriteFile(L"a.txt", "restored");
    const std::string mark = "[ZoneTransfer]\r\nZoneId=3\r\n";
    {
        os::FaultGuard guard;
        guard.Add(Fault::ZoneMark(Op::WriteZoneMark, ""));
        EXPECT_TRUE(os::WriteZoneMark(file.c_str(), mark));
        EXPECT_EQ(guard.WrittenZoneMarks(),
                  (std::vector<std::pair<std::wstring, std::string>>{{file + L":Zone.Identifier", mark}}));
    }
    {
        os::FaultGuard guard;
        guard.Add(Fault::Fail(Op::WriteZoneMark, ERROR_NOT_SUPPORTED));
        EXPECT_FALSE(os::WriteZoneMark(file.c_str(), mark));
        EXPECT_EQ(os::LastError(), DWORD(ERROR_NOT_SUPPORTED));
    }
    // The file's own content is never touched by its mark.
    EXPECT_EQ(ScratchFolder::ReadFile(file), "restored");
}

// The real write and read, without the seam's answers: the mark goes to the stream the
// system names "Zone.Identifier" (under Wine, which keeps no named streams, a file of
// the stream's full name beside the file) and reads back as written.
TEST(ZoneMark, ARealMarkIsWrittenToItsStreamAndReadBack)
{
    ScratchFolder scratch;
    const std::wstring file = scratch.WriteFile(L"a.txt", "restored");
    const std::string mark = "[ZoneTransfer]\r\nZoneId=3\r\n";
    os::FaultGuard guard;  // no faults: records the write

    ASSERT_TRUE(os::WriteZoneMark(file.c_str(), mark)) << os::LastError();

    EXPECT_EQ(guard.WrittenZoneMarks(),
              (std::vector<std::pair<std::wstring, std::string>>{{file + L":Zone.Identifier", mark}}));
    std::string back;
    EXPECT_TRUE(os::ReadZoneMark(file.c_str(), &back));
    EXPECT_EQ(back, mark);
    EXPECT_EQ(ScratchFolder::ReadFile(file), "restored");
    DeleteFileW((file + L":Zone.Identifier").c_str());
}
