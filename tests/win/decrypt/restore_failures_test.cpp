// Every failure of the file system while a container's entries are restored,
// brought about through the file-service seam: the line that reports it, the code
// that ends the container, the files restored before it kept, the failing record's
// own output gone, and what existed before untouched.
#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "decrypt_fixture.h"
#include "os/file_fault_seam.h"

using namespace test_support;
using os::Fault;
using os::Op;

namespace {

class RestoreFailureTest : public DecryptTest {
protected:
    void SetUp() override
    {
        DecryptTest::SetUp();
        m_b = Pattern(1048576 + 300, 9);
        m_container = PutContainer(
            L"c.smk", ContainerWriter::Gathered(kKey, HeaderKey(),
                                                {StoredFile(L"a.txt", "alpha"), StoredFile(L"sub\\b.bin", m_b),
                                                 StoredFile(L"c.txt", "gamma")},
                                                {StoredFolder(L"sub"), StoredFolder(L"f\\g")}));
        // A file of the user's in the destination, which nothing may touch.
        WriteBytes(m_out + L"\\mine.txt", "the user's own");
    }

    int Run(const std::optional<Fault>& fault, int* fired = nullptr)
    {
        AnswerKey();
        questions.folders.push_back(m_out);
        os::FaultGuard guard;
        const size_t index = fault ? guard.Add(*fault) : 0;
        const int result = Decrypt(m_container);
        if (fired != nullptr) *fired = fault ? guard.TimesFired(index) : 0;
        return result;
    }

    std::vector<std::wstring> After(const std::vector<std::wstring>& lines) const
    {
        return Joined(Start(m_container, 3, m_out), lines);
    }

    std::string m_b;
    std::wstring m_container;
};

// Reads of the container, counted from its first read: 1 the look at its format
// before the key is asked, 2 and 3 the header (its first 8 bytes tell the format),
// then for each file its entry header, path, base and content chunks (b.bin has two).
TEST_F(RestoreFailureTest, FailuresInsideAFileRecordEndTheContainerAndDeleteItsOutput)
{
    struct Case {
        const char* what;
        Fault fault;
        std::vector<std::wstring> lines;  // after "Success >>> a.txt"
    };
    const std::wstring c = L"c.smk";
    const std::vector<Case> cases = {
        {"entry header read",
         Fault::Fail(Op::Read, ERROR_READ_FAULT).ForPath(c).OnCall(8),
         {ErrorLine(ERROR_READ_FAULT, c)}},
        {"entry header short", Fault::Short(Op::Read, 30).ForPath(c).OnCall(8), {ShortReadLine(c)}},
        {"path read", Fault::Fail(Op::Read, ERROR_READ_FAULT).ForPath(c).OnCall(9), {ErrorLine(ERROR_READ_FAULT, c)}},
        {"path short", Fault::Short(Op::Read, 3).ForPath(c).OnCall(9), {ShortReadLine(c)}},
        {"base read", Fault::Fail(Op::Read, ERROR_CRC).ForPath(c).OnCall(10), {ErrorLine(ERROR_CRC, c)}},
        {"base short", Fault::Short(Op::Read, 1).ForPath(c).OnCall(10), {ShortReadLine(c)}},
        {"first chunk read",
         Fault::Fail(Op::Read, ERROR_READ_FAULT).ForPath(c).OnCall(11),
         {ErrorLine(ERROR_READ_FAULT, c)}},
        {"second chunk short", Fault::Short(Op::Read, 100).ForPath(c).OnCall(12), {ShortReadLine(c)}},
        {"write",
         Fault::Fail(Op::Write, ERROR_DISK_FULL).ForPath(L"b.bin").OnCall(2),
         {ErrorLine(ERROR_DISK_FULL, L"b.bin")}},
        {"short write",
         Fault::Short(Op::Write, 10).ForPath(L"b.bin").OnCall(1),
         {L"Error：書き込んだサイズが正しくありません。---> b.bin\r\n"}},
        {"flush", Fault::Fail(Op::Flush, ERROR_DISK_FULL).ForPath(L"b.bin"), {ErrorLine(ERROR_DISK_FULL, L"b.bin")}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        theJobState->ResultLog->Clear();
        int fired = 0;
        const int result = Run(k.fault, &fired);
        EXPECT_EQ(fired, 1);
        EXPECT_EQ(result, 856);
        EXPECT_EQ(Log(), After(Joined(Joined({L"Success >>> a.txt\r\n"}, k.lines), {kCannotContinue})));
        // a.txt stays, b.bin is gone (sub was made for it), c.txt and the folders never came.
        const auto tree = TreeOf(m_out);
        EXPECT_EQ(tree.at(L"a.txt"), "alpha");
        EXPECT_EQ(tree.at(L"mine.txt"), "the user's own");
        EXPECT_EQ(tree.count(L"sub\\b.bin"), 0u);
        EXPECT_EQ(tree.count(L"c.txt"), 0u);
        EXPECT_EQ(tree.count(L"f\\"), 0u);
        // Start again from the user's file alone.
        DeleteFileW((m_out + L"\\a.txt").c_str());
        RemoveDirectoryW((m_out + L"\\sub").c_str());
        EXPECT_EQ(NamesOf(TreeOf(m_out)), std::vector<std::wstring>{L"mine.txt"});
    }
}

TEST_F(RestoreFailureTest, OutputThatCannotBeCreatedCostsThatFileOnly)
{
    const int result = Run(Fault::Fail(Op::Create, ERROR_ACCESS_DENIED).ForPath(L"b.bin"));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Log(),
              After({L"Success >>> a.txt\r\n", ErrorLine(ERROR_ACCESS_DENIED, L"b.bin"), L"Success >>> c.txt\r\n"}));
    EXPECT_EQ(NamesOf(TreeOf(m_out)),
              (std::vector<std::wstring>{L"a.txt", L"c.txt", L"f\\", L"f\\g\\", L"mine.txt", L"sub\\"}));
    EXPECT_EQ(theJobState->EntriesDone, 3);
}

// The race: a file appears at the output path after the look for it, while the
// restored file is written under its temporary name. The move into place never
// replaces, so the file is left as it is, the temporary is removed, the Skip line
// says so, and the container goes on.
TEST_F(RestoreFailureTest, FileThatAppearsAfterTheLookIsNeitherReplacedNorDeleted)
{
    CreateDirectoryW((m_out + L"\\sub").c_str(), nullptr);
    WriteBytes(m_out + L"\\sub\\b.bin", "appeared meanwhile");
    // The look says nothing is there: the folder's listing finds it empty.
    int fired = 0;
    const int result = Run(Fault::Fail(Op::FindFirst, ERROR_FILE_NOT_FOUND).ForPath(L"\\sub\\*"), &fired);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(Log(), After({L"Success >>> a.txt\r\n", L"Skip ---> b.bin\r\n", L"Success >>> c.txt\r\n"}));
    EXPECT_EQ(ScratchFolder::ReadFile(m_out + L"\\sub\\b.bin"), "appeared meanwhile");
    EXPECT_FALSE(ScratchFolder::Exists(m_out + L"\\sub\\b.bin.vkpart"));
    EXPECT_EQ(theJobState->EntriesDone, 3);
}

TEST_F(RestoreFailureTest, ExistingOutputsAreSkippedAndLeftAsTheyAre)
{
    CreateDirectoryW((m_out + L"\\sub").c_str(), nullptr);
    WriteBytes(m_out + L"\\sub\\b.bin", "older");
    CreateDirectoryW((m_out + L"\\c.txt").c_str(), nullptr);  // a folder counts as well
    EXPECT_EQ(Run(std::nullopt), 0);
    EXPECT_EQ(Log(), After({L"Success >>> a.txt\r\n", L"Skip ---> b.bin\r\n", L"Skip ---> c.txt\r\n"}));
    EXPECT_EQ(ScratchFolder::ReadFile(m_out + L"\\sub\\b.bin"), "older");
    EXPECT_TRUE(ScratchFolder::IsFolder(m_out + L"\\c.txt"));
    EXPECT_EQ(theJobState->EntriesDone, 3);

    // Restoring the same container again: every file gives a Skip line.
    theJobState->ResultLog->Clear();
    EXPECT_EQ(Run(std::nullopt), 0);
    EXPECT_EQ(Log(), After({L"Skip ---> a.txt\r\n", L"Skip ---> b.bin\r\n", L"Skip ---> c.txt\r\n"}));
    EXPECT_EQ(theJobState->EntriesDone, 6);
}

TEST_F(RestoreFailureTest, FolderRecordThatCannotBeOpenedEndsTheContainerWithItsCode)
{
    const int result = Run(Fault::Fail(Op::Open, ERROR_ACCESS_DENIED).ForPath(L"out\\f\\g"));
    EXPECT_EQ(result, 1096);
    EXPECT_EQ(Log(), After({L"Success >>> a.txt\r\n", L"Success >>> b.bin\r\n", L"Success >>> c.txt\r\n",
                            ErrorLine(ERROR_ACCESS_DENIED, m_out + L"\\f\\g"), kCannotContinue}));
    // Files restored before the failing folder record stay; nothing is deleted.
    EXPECT_EQ(ScratchFolder::ReadFile(m_out + L"\\c.txt"), "gamma");
    EXPECT_TRUE(ScratchFolder::ReadFile(m_out + L"\\sub\\b.bin") == m_b);
}

// The volume of the destination drive is asked for once before the restoring (for
// the file-size limit of its file system, whose failure limits nothing) and once
// by the first record; the later records of the same drive use that answer.
TEST_F(RestoreFailureTest, VolumeIsAskedOncePerContainerAndItsFailureEndsTheContainer)
{
    {
        os::FaultGuard record;
        AnswerKey();
        questions.folders.push_back(m_out);
        EXPECT_EQ(Decrypt(m_container), 0);
        EXPECT_EQ(record.Calls(Op::QueryVolume), 2) << "three files and two folders on one drive";
        EXPECT_EQ(NamesOf(TreeOf(m_out)), (std::vector<std::wstring>{L"a.txt", L"c.txt", L"f\\", L"f\\g\\", L"mine.txt",
                                                                     L"sub\\", L"sub\\b.bin"}));
    }
    for (const wchar_t* name : {L"\\a.txt", L"\\sub\\b.bin", L"\\c.txt"}) DeleteFileW((m_out + name).c_str());
    theJobState->ResultLog->Clear();
    int fired = 0;
    EXPECT_EQ(Run(Fault::Fail(Op::QueryVolume, ERROR_NOT_READY).OnCall(2), &fired), 856);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(Log(), After({ErrorLine(ERROR_NOT_READY, L"a.txt"), kCannotContinue}));
    EXPECT_EQ(ScratchFolder::ReadFile(m_out + L"\\mine.txt"), "the user's own");
    EXPECT_EQ(TreeOf(m_out).count(L"a.txt"), 0u);
}

// An output that cannot be created may mean that the drive has gone: the next record
// asks for the volume again, and when that fails the container ends there.
TEST_F(RestoreFailureTest, AfterAFailedCreateTheNextRecordAsksForTheVolumeAgain)
{
    AnswerKey();
    questions.folders.push_back(m_out);
    os::FaultGuard guard;
    guard.Add(Fault::Fail(Op::Create, ERROR_NOT_READY).ForPath(L"a.txt"));
    const size_t gone = guard.Add(Fault::Fail(Op::QueryVolume, ERROR_NOT_READY).OnCall(3));
    EXPECT_EQ(Decrypt(m_container), 856);
    EXPECT_EQ(guard.TimesFired(gone), 1);
    EXPECT_EQ(Log(),
              After({ErrorLine(ERROR_NOT_READY, L"a.txt"), ErrorLine(ERROR_NOT_READY, L"b.bin"), kCannotContinue}));
    EXPECT_EQ(NamesOf(TreeOf(m_out)), (std::vector<std::wstring>{L"mine.txt", L"sub\\"}));
}

TEST_F(RestoreFailureTest, FolderRecordWhoseVolumeCannotBeQueriedEndsTheContainer)
{
    // No file records: the first volume query after the destination's is the folder
    // record's.
    m_container =
        PutContainer(L"folders.smk", ContainerWriter::Gathered(kKey, HeaderKey(), {}, {StoredFolder(L"sub")}));
    const int result = Run(Fault::Fail(Op::QueryVolume, ERROR_NOT_READY).OnCall(2));
    EXPECT_EQ(result, 1096);
    EXPECT_EQ(Log(),
              Joined(Start(m_container, 0, m_out), {ErrorLine(ERROR_NOT_READY, m_out + L"\\sub"), kCannotContinue}));
    EXPECT_EQ(TreeOf(m_out).count(L"sub\\"), 0u);
}

// Times and attributes that cannot be set give a Warning line; the file stays.
TEST_F(RestoreFailureTest, TimesAndAttributesThatCannotBeSetGiveWarnings)
{
    struct Case {
        const char* what;
        Fault fault;
        std::wstring warning;
    };
    const std::vector<Case> cases = {
        {"times", Fault::Fail(Op::SetTimes, ERROR_ACCESS_DENIED).ForPath(L"b.bin"),
         WarningLine(ERROR_ACCESS_DENIED, L"b.bin")},
        {"attributes", Fault::Fail(Op::WriteAttributes, ERROR_ACCESS_DENIED).ForPath(L"b.bin"),
         WarningLine(ERROR_ACCESS_DENIED, L"b.bin")},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        theJobState->ResultLog->Clear();
        int fired = 0;
        EXPECT_EQ(Run(k.fault, &fired), 0);
        EXPECT_EQ(fired, 1);
        EXPECT_EQ(Log(),
                  After({L"Success >>> a.txt\r\n", L"Success >>> b.bin\r\n", k.warning, L"Success >>> c.txt\r\n"}));
        EXPECT_TRUE(ScratchFolder::ReadFile(m_out + L"\\sub\\b.bin") == m_b);
        for (const wchar_t* name : {L"\\a.txt", L"\\sub\\b.bin", L"\\c.txt"}) DeleteFileW((m_out + name).c_str());
    }
}

TEST_F(RestoreFailureTest, StoredTimesNoFileCanCarryGiveAWarning)
{
    WrittenEntry file = StoredFile(L"t.txt", "t");
    file.writeTime = INT64_MAX / 2;
    const std::wstring container =
        PutContainer(L"t.smk", ContainerWriter::Gathered(kKey, HeaderKey(), {file, StoredFile(L"u.txt", "u")}));
    AnswerKey();
    questions.folders.push_back(m_out);
    EXPECT_EQ(Decrypt(container), 0);
    EXPECT_EQ(Log(), Joined(Start(container, 2, m_out),
                            {L"Success >>> t.txt\r\n", L"Warning：記録されている日時を設定できません。---> t.txt\r\n",
                             L"Success >>> u.txt\r\n"}));
    EXPECT_EQ(ScratchFolder::ReadFile(m_out + L"\\t.txt"), "t");
}

}  // namespace

// The disk fills up at each write of the restore in turn: the file being written is
// gone, the files restored before it stay whole, the line names the full disk, and
// the container is byte for byte as it was.
TEST_F(RestoreFailureTest, DiskFullAtAnyWriteRemovesThePartialOutputOnly)
{
    const std::string containerBefore = ScratchFolder::ReadFile(m_container);
    const std::vector<std::pair<std::wstring, std::string>> outputs = {
        {L"a.txt", "alpha"}, {L"sub\\b.bin", m_b}, {L"c.txt", "gamma"}};
    // Writes: a.txt 1, b.bin 2 and 3 (two chunks), c.txt 4.
    const int writeOfFile[] = {0, 0, 1, 1, 2};
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        theJobState->ResultLog->Clear();
        int fired = 0;
        const int result = Run(Fault::Fail(Op::Write, ERROR_DISK_FULL).OnCall(n), &fired);
        EXPECT_EQ(fired, 1);
        EXPECT_EQ(result, 856);
        const size_t failing = static_cast<size_t>(writeOfFile[n]);
        const std::wstring failingName = outputs[failing].first.substr(outputs[failing].first.find_last_of(L'\\') + 1);
        const std::vector<std::wstring> log = Log();
        ASSERT_GE(log.size(), 2u);
        EXPECT_EQ(log[log.size() - 2], ErrorLine(ERROR_DISK_FULL, failingName));
        const auto tree = TreeOf(m_out);
        for (size_t k = 0; k < outputs.size(); ++k) {
            if (k < failing) {
                EXPECT_EQ(tree.at(outputs[k].first), outputs[k].second);
            } else {
                EXPECT_EQ(tree.count(outputs[k].first), 0u) << k;
            }
        }
        EXPECT_EQ(tree.at(L"mine.txt"), "the user's own");
        EXPECT_TRUE(ScratchFolder::ReadFile(m_container) == containerBefore);
        for (const auto& output : outputs) DeleteFileW((m_out + L"\\" + output.first).c_str());
        RemoveDirectoryW((m_out + L"\\sub").c_str());
    }
}
