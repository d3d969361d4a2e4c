// A restored file is complete or absent: it is written under a temporary name and
// moved to its own name only when whole, a torn temporary of an earlier run does not
// pass for a result, a busy file is tried again, a temporary that stays is named,
// and a container's mark of the web goes to every file restored from it.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "decrypt_fixture.h"
#include "os/busy_retry.h"
#include "os/file_fault_seam.h"
#include "os/temporary_record.h"
#include "torn_temporary.h"

using namespace test_support;
using os::Fault;
using os::Op;

namespace {

const std::string kMark = "[ZoneTransfer]\r\nZoneId=3\r\nHostUrl=https://example.invalid/c.smk\r\n";

class RestoreCompleteTest : public DecryptTest {
protected:
    void SetUp() override
    {
        DecryptTest::SetUp();
        m_b = Pattern(1048576 + 300, 5);
        m_container = PutContainer(
            L"c.smk", ContainerWriter::Gathered(kKey, HeaderKey(),
                                                {StoredFile(L"a.txt", "alpha"), StoredFile(L"sub\\b.bin", m_b)},
                                                {StoredFolder(L"sub")}));
    }

    int Run(os::FaultGuard& guard, const std::vector<Fault>& faults = {})
    {
        AnswerKey();
        questions.folders.push_back(m_out);
        for (const Fault& fault : faults) guard.Add(fault);
        return Decrypt(m_container);
    }

    std::vector<std::wstring> After(const std::vector<std::wstring>& lines) const
    {
        return Joined(Start(m_container, 2, m_out), lines);
    }

    std::string m_b;
    std::wstring m_container;
};

}  // namespace

TEST_F(RestoreCompleteTest, ContentIsWrittenUnderATemporaryNameAndMovedIntoPlaceWhole)
{
    os::FaultGuard guard;
    EXPECT_EQ(Run(guard), 0);

    EXPECT_EQ(Log(), After({L"Success >>> a.txt\r\n", L"Success >>> b.bin\r\n"}));
    for (const std::wstring& written : guard.CalledPaths(Op::Write)) {
        EXPECT_TRUE(written.ends_with(L".vkpart")) << testing::PrintToString(written);
    }
    EXPECT_EQ(guard.CalledPaths(Op::Move),
              (std::vector<std::wstring>{m_out + L"\\a.txt.vkpart", m_out + L"\\sub\\b.bin.vkpart"}));
    EXPECT_EQ(TreeOf(m_out),
              (std::map<std::wstring, std::string>{{L"a.txt", "alpha"}, {L"sub\\", ""}, {L"sub\\b.bin", m_b}}));
}

// A run that ended in the middle left torn temporaries; the next run does not take
// them for results (no Skip), removes them as the record proves them its own, and
// restores every file whole in their place.
TEST_F(RestoreCompleteTest, TornTemporariesOfAnEarlierRunAreNoResults)
{
    CreateDirectoryW((m_out + L"\\sub").c_str(), nullptr);
    LeaveTornTemporary(m_out + L"\\a.txt", "al", FILE_ATTRIBUTE_ARCHIVE);
    LeaveTornTemporary(m_out + L"\\sub\\b.bin", m_b.substr(0, 4096), FILE_ATTRIBUTE_READONLY);
    os::TreatRecordedRunsAsEnded();

    os::FaultGuard guard;
    EXPECT_EQ(Run(guard), 0);

    EXPECT_EQ(Log(), After({L"Success >>> a.txt\r\n", L"Success >>> b.bin\r\n"}));
    EXPECT_EQ(TreeOf(m_out),
              (std::map<std::wstring, std::string>{{L"a.txt", "alpha"}, {L"sub\\", ""}, {L"sub\\b.bin", m_b}}));
}

// A name is no proof: a user's own files that happen to carry the names the restore
// gives its temporaries stay as they are, each named once in the result, and the
// restored files are whole beside them.
TEST_F(RestoreCompleteTest, AUsersFilesUnderTheTemporariesNamesStayAndAreNamed)
{
    CreateDirectoryW((m_out + L"\\sub").c_str(), nullptr);
    WriteBytes(m_out + L"\\a.txt.vkpart", "the user's report");
    WriteBytes(m_out + L"\\sub\\b.bin.vkpart", "the user's data");
    SetFileAttributesW((m_out + L"\\sub\\b.bin.vkpart").c_str(), FILE_ATTRIBUTE_READONLY);

    os::FaultGuard guard;
    EXPECT_EQ(Run(guard), 0);

    const std::wstring kept =
        L"Warning：一時ファイルと同じ名前のファイルがありますが、このプログラムが作成したものと確認"
        L"できないため残しました。---> ";
    EXPECT_EQ(Log(), After({kept + m_out + L"\\a.txt.vkpart\r\n", L"Success >>> a.txt\r\n",
                            kept + m_out + L"\\sub\\b.bin.vkpart\r\n", L"Success >>> b.bin\r\n"}));
    EXPECT_EQ(TreeOf(m_out), (std::map<std::wstring, std::string>{{L"a.txt", "alpha"},
                                                                  {L"a.txt.vkpart", "the user's report"},
                                                                  {L"sub\\", ""},
                                                                  {L"sub\\b.bin", m_b},
                                                                  {L"sub\\b.bin.vkpart", "the user's data"}}));
    SetFileAttributesW((m_out + L"\\sub\\b.bin.vkpart").c_str(), FILE_ATTRIBUTE_NORMAL);
}

// One container holds "a.vkpart" and then "a": the second file's temporary name is
// the first file's final name, which this run placed; it stays, with its Success line
// true, and the second file is restored beside it.
TEST_F(RestoreCompleteTest, AFileRestoredUnderATemporarysNameIsNotRemovedByTheNextEntry)
{
    const std::wstring colliding = PutContainer(
        L"colliding.smk",
        ContainerWriter::Gathered(kKey, HeaderKey(), {StoredFile(L"a.vkpart", "first"), StoredFile(L"a", "second")}));
    AnswerKey();
    questions.folders.push_back(m_out);

    EXPECT_EQ(Decrypt(colliding), 0);

    EXPECT_EQ(Log(), Joined(Start(colliding, 2, m_out), {L"Success >>> a.vkpart\r\n", L"Success >>> a\r\n"}));
    EXPECT_EQ(TreeOf(m_out), (std::map<std::wstring, std::string>{{L"a", "second"}, {L"a.vkpart", "first"}}));
}

TEST_F(RestoreCompleteTest, AMoveThatMeetsABusyFileIsTriedAgain)
{
    os::FaultGuard guard;
    const int result = Run(guard, {Fault::Fail(Op::Move, ERROR_SHARING_VIOLATION).ForPath(L"b.bin").FirstCalls(3)});

    EXPECT_EQ(result, 0);
    EXPECT_EQ(guard.TimesFired(0), 3);
    EXPECT_EQ(Log(), After({L"Success >>> a.txt\r\n", L"Success >>> b.bin\r\n"}));
    EXPECT_EQ(ScratchFolder::ReadFile(m_out + L"\\sub\\b.bin"), m_b);
}

// A move that fails for good ends the container like a failed write; the temporary
// goes. A temporary that cannot be removed either is named by its full path, with the
// system's text, so that the user can delete it.
TEST_F(RestoreCompleteTest, AMoveThatFailsEndsTheContainerAndATemporaryThatStaysIsNamed)
{
    const os::BusyRetryWindowGuard shortRetries(std::chrono::milliseconds(100));
    struct Case {
        const char* what;
        std::vector<Fault> faults;
        std::vector<std::wstring> lines;
        std::map<std::wstring, std::string> left;
    };
    const std::vector<Case> cases = {
        {"move fails",
         {Fault::Fail(Op::Move, ERROR_DISK_FULL).ForPath(L"b.bin")},
         {L"Success >>> a.txt\r\n", ErrorLine(ERROR_DISK_FULL, L"b.bin"), L"処理を続行することが出来ません。\r\n"},
         {{L"a.txt", "alpha"}, {L"sub\\", ""}}},
        {"busy past the retries, temporary stays",
         {Fault::Fail(Op::Move, ERROR_SHARING_VIOLATION).ForPath(L"b.bin"),
          Fault::Fail(Op::RemoveFile, ERROR_WRITE_PROTECT).ForPath(L"b.bin.vkpart")},
         {L"Success >>> a.txt\r\n", ErrorLine(ERROR_SHARING_VIOLATION, L"b.bin"),
          ErrorLine(ERROR_WRITE_PROTECT, m_out + L"\\sub\\b.bin.vkpart"), L"処理を続行することが出来ません。\r\n"},
         {{L"a.txt", "alpha"}, {L"sub\\", ""}, {L"sub\\b.bin.vkpart", m_b}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        theJobState->ResultLog->Clear();
        {
            os::FaultGuard guard;
            EXPECT_EQ(Run(guard, c.faults), 856);
        }
        EXPECT_EQ(Log(), After(c.lines));
        EXPECT_EQ(TreeOf(m_out), c.left);
        DeleteFileW((m_out + L"\\a.txt").c_str());
        DeleteFileW((m_out + L"\\sub\\b.bin.vkpart").c_str());
    }
}

// Wine keeps no named streams, so the container's mark and the written marks go
// through the seam. Each restored file gets the container's mark while it still has
// its temporary name, before its times and attributes, which the mark would
// otherwise change or refuse.
TEST_F(RestoreCompleteTest, EveryFileRestoredFromAMarkedContainerGetsTheSameMark)
{
    os::FaultGuard guard;
    const int result = Run(
        guard, {Fault::ZoneMark(Op::ReadZoneMark, kMark).ForPath(L"c.smk"), Fault::ZoneMark(Op::WriteZoneMark, "")});

    EXPECT_EQ(result, 0);
    EXPECT_EQ(Log(), After({L"Success >>> a.txt\r\n", L"Success >>> b.bin\r\n"}));
    EXPECT_EQ(guard.WrittenZoneMarks(), (std::vector<std::pair<std::wstring, std::string>>{
                                            {m_out + L"\\a.txt.vkpart:Zone.Identifier", kMark},
                                            {m_out + L"\\sub\\b.bin.vkpart:Zone.Identifier", kMark},
                                        }));
    // The times are given after the mark, by the temporary's path.
    EXPECT_EQ(guard.CalledPaths(Op::SetTimes),
              (std::vector<std::wstring>{m_out + L"\\a.txt.vkpart", m_out + L"\\sub\\b.bin.vkpart"}));
    for (const std::wstring& part : {m_out + L"\\a.txt.vkpart", m_out + L"\\sub\\b.bin.vkpart"}) {
        SCOPED_TRACE(testing::PrintToString(part));
        int marked = 0;
        int timed = 0;
        for (const os::NumberedCall& call : guard.CallLog()) {
            if (call.path != part) continue;
            if (call.op == Op::WriteZoneMark && marked == 0) marked = call.number;
            if (call.op == Op::SetTimes) timed = call.number;
        }
        EXPECT_GT(marked, 0);
        EXPECT_GT(timed, marked) << "the times were given before the mark, which would change them";
    }
}

TEST_F(RestoreCompleteTest, AnUnmarkedContainerGivesNoMarkAndAMarkRefusedIsAWarning)
{
    {
        os::FaultGuard guard;
        EXPECT_EQ(Run(guard), 0);
        EXPECT_EQ(guard.Calls(Op::WriteZoneMark), 0);
    }
    DeleteFileW((m_out + L"\\a.txt").c_str());
    DeleteFileW((m_out + L"\\sub\\b.bin").c_str());
    theJobState->ResultLog->Clear();
    {
        os::FaultGuard guard;
        const int result = Run(guard, {Fault::ZoneMark(Op::ReadZoneMark, kMark).ForPath(L"c.smk"),
                                       Fault::Fail(Op::WriteZoneMark, ERROR_NOT_SUPPORTED)});
        EXPECT_EQ(result, 0);
    }
    // The file is whole and stays; the line says that it came without its mark.
    EXPECT_EQ(Log(), After({L"Success >>> a.txt\r\n", WarningLine(ERROR_NOT_SUPPORTED, L"a.txt"),
                            L"Success >>> b.bin\r\n", WarningLine(ERROR_NOT_SUPPORTED, L"b.bin")}));
    EXPECT_EQ(ScratchFolder::ReadFile(m_out + L"\\a.txt"), "alpha");
}
