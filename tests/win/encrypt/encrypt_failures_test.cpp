// Every failure of the file system while a run writes, brought about through the
// file-service seam: the line that reports it, a non-zero result, no partial
// container left, the folders the run made for its containers removed again, the
// destination folder and containers that were there before kept, and the sources
// exactly as they were.
#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "os/file_fault_seam.h"
#include "os/system_error_text.h"
#include "encrypt_fixture.h"

using namespace test_support;
using os::Fault;
using os::Op;

namespace {

std::wstring ErrorText(DWORD code)
{
    wchar_t text[2048] = {};
    os::GetSystemErrorText(code, text, sizeof text);
    return text;
}

std::wstring ErrorLine(DWORD code, const std::wstring& subject)
{
    return L"Error：" + ErrorText(code) + L" ---> " + subject + L"\r\n";
}

std::wstring ShortLine(const std::wstring& subject)
{
    return L"Error：書き込んだサイズが正しくありません。---> " + subject + L"\r\n";
}

const std::wstring kRemovedLine = L"処理を中止したため、作成した暗号ファイルを削除しました。\r\n";

struct FailureCase {
    const char* what;
    Fault fault;
    std::vector<std::wstring> linesAfterOpening;
};

class EncryptFailureTest : public EncryptTest {
protected:
    // The sources of every case, and what they and the destination hold before.
    void MakeSources()
    {
        m_files = {Source(L"a.txt", Pattern(3000, 7)), Source(L"pre.txt", "pre"),
                   Source(L"sub\\b.txt", Pattern(2500, 8)), Source(L"c.txt", "last")};
        for (const std::wstring& file : m_files) m_before[file] = SourceState::Of(file);
    }

    // Runs the encryption with `fault` in place, which must fire exactly once.
    int EncryptWithFault(const Fault& fault)
    {
        os::FaultGuard guard;
        const size_t added = guard.Add(fault);
        const int result = view.EncryptFiles();
        EXPECT_EQ(guard.TimesFired(added), 1);
        return result;
    }

    void ExpectSourcesUnchanged()
    {
        for (const std::wstring& file : m_files) EXPECT_TRUE(SourceState::Of(file) == m_before[file]) << file.c_str();
    }

    std::vector<std::wstring> m_files;
    std::map<std::wstring, SourceState> m_before;
};

}  // namespace

TEST_F(EncryptFailureTest, SingleFileRunStopsAndRemovesItsContainersAndFolders)
{
    const std::wstring b = L"b.txt.smk";
    const std::vector<std::wstring> before = {L"Success >>> a.txt\r\n", L"Skip ---> pre.txt.smk\r\n"};
    // a.txt.smk was made before every failure: the roll-back says it was removed.
    auto lines = [&](const std::wstring& last) {
        std::vector<std::wstring> all = before;
        all.push_back(last);
        all.push_back(kRemovedLine);
        return all;
    };
    const std::vector<FailureCase> cases = {
        {"container creation", Fault::Fail(Op::Create, ERROR_ACCESS_DENIED).ForPath(b),
         lines(ErrorLine(ERROR_ACCESS_DENIED, b))},
        {"header write", Fault::Fail(Op::Write, ERROR_DISK_FULL).ForPath(b).OnCall(1),
         lines(ErrorLine(ERROR_DISK_FULL, b))},
        {"header short", Fault::Short(Op::Write, 10).ForPath(b).OnCall(1), lines(ShortLine(b))},
        {"entry header write", Fault::Fail(Op::Write, ERROR_DISK_FULL).ForPath(b).OnCall(2),
         lines(ErrorLine(ERROR_DISK_FULL, b))},
        {"entry header short", Fault::Short(Op::Write, 10).ForPath(b).OnCall(2), lines(ShortLine(b))},
        {"path string write", Fault::Fail(Op::Write, ERROR_DISK_FULL).ForPath(b).OnCall(3),
         lines(ErrorLine(ERROR_DISK_FULL, b))},
        {"path string short", Fault::Short(Op::Write, 10).ForPath(b).OnCall(3), lines(ShortLine(b))},
        {"base string write", Fault::Fail(Op::Write, ERROR_DISK_FULL).ForPath(b).OnCall(4),
         lines(ErrorLine(ERROR_DISK_FULL, b))},
        {"base string short", Fault::Short(Op::Write, 10).ForPath(b).OnCall(4), lines(ShortLine(b))},
        {"content write", Fault::Fail(Op::Write, ERROR_DISK_FULL).ForPath(b).OnCall(5),
         lines(ErrorLine(ERROR_DISK_FULL, b))},
        {"content short", Fault::Short(Op::Write, 10).ForPath(b).OnCall(5), lines(ShortLine(b))},
        {"flush", Fault::Fail(Op::Flush, ERROR_DISK_FULL).ForPath(b), lines(ErrorLine(ERROR_DISK_FULL, b))},
        {"content read", Fault::Fail(Op::Read, ERROR_READ_FAULT).ForPath(L"src\\sub\\b.txt"),
         lines(ErrorLine(ERROR_READ_FAULT, L"b.txt"))},
        {"source open", Fault::Fail(Op::Open, ERROR_ACCESS_DENIED).ForPath(L"src\\sub\\b.txt"),
         lines(ErrorLine(ERROR_ACCESS_DENIED, L"b.txt"))},
    };
    MakeSources();
    WriteBytes(m_dest + L"\\pre.txt.smk", "a container of an earlier run");
    const auto destBefore = TreeOf(m_dest);
    BuildTable(m_files);
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.what);
        theJobState->ResultLog->Clear();
        AnswerSingleFile(m_dest);
        EXPECT_NE(EncryptWithFault(c.fault), 0);
        EXPECT_EQ(LinesAfterOpening(5), c.linesAfterOpening);
        EXPECT_EQ(TreeOf(m_dest), destBefore);
        ExpectSourcesUnchanged();
        EXPECT_EQ(NamesOf(TreeOf(m_temp)), std::vector<std::wstring>{});
    }
}

TEST_F(EncryptFailureTest, GatheredRunDeletesItsContainerOnEveryFailure)
{
    const std::wstring all = L"all.smk";
    const std::wstring b = L"b.txt.smk";
    const std::wstring aDone = L"Success >>> a.txt\r\n";
    const std::wstring preDone = L"Success >>> pre.txt\r\n";
    const std::vector<std::wstring> threeDone = {aDone, preDone, L"Success >>> b.txt\r\n", L"Success >>> c.txt\r\n"};
    auto after = [](std::vector<std::wstring> lines, const std::wstring& last) {
        lines.push_back(last);
        lines.push_back(kRemovedLine);
        return lines;
    };
    const std::vector<std::wstring> none;
    // Writes to the container: header 1; a 2-5; pre 6-9; b 10-13; c 14-17; the
    // folder entry 18-20; the restated header 21. Flushes: one per file's content
    // (1-4), then the restated header (5). Then the rewind before the restated header
    // and the move that puts the whole container in place.
    const std::vector<FailureCase> cases = {
        {"container creation",
         Fault::Fail(Op::Create, ERROR_ACCESS_DENIED).ForPath(all),
         {ErrorLine(ERROR_ACCESS_DENIED, all)}},
        {"header write", Fault::Fail(Op::Write, ERROR_DISK_FULL).ForPath(all).OnCall(1),
         after(none, ErrorLine(ERROR_DISK_FULL, all))},
        {"header short", Fault::Short(Op::Write, 10).ForPath(all).OnCall(1), after(none, ShortLine(all))},
        {"entry header write", Fault::Fail(Op::Write, ERROR_DISK_FULL).ForPath(all).OnCall(10),
         after({aDone, preDone}, ErrorLine(ERROR_DISK_FULL, b))},
        {"entry header short", Fault::Short(Op::Write, 10).ForPath(all).OnCall(10),
         after({aDone, preDone}, ShortLine(b))},
        {"path string write", Fault::Fail(Op::Write, ERROR_DISK_FULL).ForPath(all).OnCall(11),
         after({aDone, preDone}, ErrorLine(ERROR_DISK_FULL, b))},
        {"path string short", Fault::Short(Op::Write, 10).ForPath(all).OnCall(11),
         after({aDone, preDone}, ShortLine(b))},
        {"base string write", Fault::Fail(Op::Write, ERROR_DISK_FULL).ForPath(all).OnCall(12),
         after({aDone, preDone}, ErrorLine(ERROR_DISK_FULL, b))},
        {"base string short", Fault::Short(Op::Write, 10).ForPath(all).OnCall(12),
         after({aDone, preDone}, ShortLine(b))},
        {"content write", Fault::Fail(Op::Write, ERROR_DISK_FULL).ForPath(all).OnCall(13),
         after({aDone, preDone}, ErrorLine(ERROR_DISK_FULL, b))},
        {"content short", Fault::Short(Op::Write, 10).ForPath(all).OnCall(13), after({aDone, preDone}, ShortLine(b))},
        {"content read", Fault::Fail(Op::Read, ERROR_READ_FAULT).ForPath(L"src\\sub\\b.txt"),
         after({aDone, preDone}, ErrorLine(ERROR_READ_FAULT, L"b.txt"))},
        // Folder entries name the last file's container name, as the run does.
        {"folder entry write", Fault::Fail(Op::Write, ERROR_DISK_FULL).ForPath(all).OnCall(18),
         after(threeDone, ErrorLine(ERROR_DISK_FULL, L"c.txt.smk"))},
        {"folder entry short", Fault::Short(Op::Write, 10).ForPath(all).OnCall(19),
         after(threeDone, ShortLine(L"c.txt.smk"))},
        {"restated header write", Fault::Fail(Op::Write, ERROR_DISK_FULL).ForPath(all).OnCall(21),
         after(threeDone, ErrorLine(ERROR_DISK_FULL, all))},
        {"restated header short", Fault::Short(Op::Write, 10).ForPath(all).OnCall(21),
         after(threeDone, ShortLine(all))},
        {"restated header flush", Fault::Fail(Op::Flush, ERROR_DISK_FULL).ForPath(all).OnCall(5),
         after(threeDone, ErrorLine(ERROR_DISK_FULL, all))},
        {"rewind", Fault::Fail(Op::Seek, ERROR_SEEK).ForPath(all), after(threeDone, ErrorLine(ERROR_SEEK, all))},
        {"put in place", Fault::Fail(Op::Move, ERROR_DISK_FULL).ForPath(all),
         after(threeDone, ErrorLine(ERROR_DISK_FULL, all))},
    };
    MakeSources();
    BuildTable(m_files, {m_source + L"\\sub"});
    const std::wstring container = m_dest + L"\\" + all;
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.what);
        AnswerGathered(container);
        EXPECT_NE(EncryptWithFault(c.fault), 0);
        EXPECT_EQ(LinesAfterOpening(6), c.linesAfterOpening);
        EXPECT_EQ(NamesOf(TreeOf(m_dest)), std::vector<std::wstring>{});
        ExpectSourcesUnchanged();
    }
    // The same run without a fault writes exactly the writes counted above.
    AnswerGathered(container);
    os::FaultGuard guard;
    EXPECT_EQ(view.EncryptFiles(), 0);
    EXPECT_EQ(guard.Calls(Op::Write), 21);
    EXPECT_EQ(guard.Calls(Op::Flush), 5);
    EXPECT_EQ(guard.Calls(Op::Seek), 1);
    EXPECT_EQ(guard.Calls(Op::Move), 1);
    EXPECT_TRUE(ReadBack(container).readable);
}

TEST_F(EncryptFailureTest, SourceThatEndsBeforeItsRecordedSizeStopsTheRun)
{
    // A store of fewer bytes than the entry header states would make every later
    // entry unreadable; the run reports it instead.
    MakeSources();
    BuildTable(m_files, {m_source + L"\\sub"});
    WriteBytes(m_files[2], "cut");
    m_before[m_files[2]] = SourceState::Of(m_files[2]);
    AnswerGathered(m_dest + L"\\all.smk");
    // The file ends where its status said it goes on: every read of it moves nothing,
    // as after a shrink between the status and the reading.
    os::FaultGuard endsEarly;
    endsEarly.Add(Fault::Short(Op::Read, 0).ForPath(L"src\\sub\\b.txt"));

    EXPECT_NE(view.EncryptFiles(), 0);

    EXPECT_EQ(LinesAfterOpening(6), (std::vector<std::wstring>{L"Success >>> a.txt\r\n", L"Success >>> pre.txt\r\n",
                                                               ErrorLine(ERROR_HANDLE_EOF, L"b.txt"), kRemovedLine}));
    EXPECT_EQ(NamesOf(TreeOf(m_dest)), std::vector<std::wstring>{});
    ExpectSourcesUnchanged();
}

// A size the run cannot read afresh is not guessed: the file is an Error, never a
// container entry of a size that may be wrong (such as a 0-byte "Success").
TEST_F(EncryptFailureTest, StatusThatCannotBeReadAfreshIsAnError)
{
    for (const char gather : {'Y', 'N'}) {
        SCOPED_TRACE(gather);
        const std::wstring dest = scratch.MakeFolder(gather == 'Y' ? L"destY" : L"destN");
        m_files.clear();
        m_before.clear();
        MakeSources();
        BuildTable(m_files, {m_source + L"\\sub"});
        AnswerMode(gather, dest);
        os::FaultGuard guard;
        const size_t fault = guard.Add(Fault::Fail(Op::Stat, ERROR_ACCESS_DENIED).ForPath(L"src\\pre.txt"));

        EXPECT_NE(view.EncryptFiles(), 0);

        EXPECT_EQ(guard.TimesFired(fault), 1);
        EXPECT_EQ(LinesAfterOpening(gather == 'Y' ? 6 : 5),
                  (std::vector<std::wstring>{L"Success >>> a.txt\r\n", ErrorLine(ERROR_ACCESS_DENIED, L"pre.txt"),
                                             kRemovedLine}));
        EXPECT_EQ(NamesOf(TreeOf(dest)), std::vector<std::wstring>{});
        ExpectSourcesUnchanged();
    }
}

TEST_F(EncryptFailureTest, ContainerThatAppearsWhileItIsWrittenIsNeitherReplacedNorDeleted)
{
    MakeSources();
    BuildTable(m_files);
    scratch.MakeFolder(L"dest\\sub");
    const std::wstring appeared = m_dest + L"\\sub\\b.txt.smk";
    WriteBytes(appeared, "another program's file");
    AnswerSingleFile(m_dest);
    os::FaultGuard guard;
    // The look before the container is written (the folder's listing, found empty)
    // does not see the file; the move of the whole container into place does.
    const size_t unseen = guard.Add(Fault::Fail(Op::FindFirst, ERROR_FILE_NOT_FOUND).ForPath(L"\\sub\\*"));

    EXPECT_EQ(view.EncryptFiles(), 0);
    EXPECT_EQ(guard.TimesFired(unseen), 1);

    // The file is left as it is, the temporary removed, and the Skip line says so;
    // the run goes on.
    EXPECT_EQ(LinesAfterOpening(5), (std::vector<std::wstring>{L"Success >>> a.txt\r\n", L"Success >>> pre.txt\r\n",
                                                               L"Skip ---> b.txt.smk\r\n", L"Success >>> c.txt\r\n"}));
    EXPECT_EQ(ScratchFolder::ReadFile(appeared), "another program's file");
    EXPECT_EQ(NamesOf(TreeOf(m_dest)),
              (std::vector<std::wstring>{L"a.txt.smk", L"c.txt.smk", L"pre.txt.smk", L"sub\\", L"sub\\b.txt.smk"}));
    ExpectSourcesUnchanged();
}

// The disk fills up at every write of a run in turn, in both modes: the run stops
// with the error line of the full disk and the line that its containers were removed,
// no partial container is left, and the sources are exactly as they were.
TEST_F(EncryptFailureTest, DiskFullAtAnyWriteLeavesNoPartialContainer)
{
    MakeSources();
    BuildTable(m_files, {m_source + L"\\sub"});
    const std::wstring fullDisk = L"Error：" + ErrorText(ERROR_DISK_FULL) + L" ---> ";
    for (const char gather : {'Y', 'N'}) {
        SCOPED_TRACE(gather);
        const std::wstring dest = scratch.MakeFolder(gather == 'Y' ? L"fullY" : L"fullN");
        auto answer = [&] { AnswerMode(gather, dest); };
        // The writes of a whole run, counted without a fault.
        int writes = 0;
        {
            const std::wstring counted = scratch.MakeFolder(gather == 'Y' ? L"countY" : L"countN");
            AnswerMode(gather, counted);
            os::FaultGuard guard;
            ASSERT_EQ(view.EncryptFiles(), 0);
            writes = guard.Calls(Op::Write);
        }
        ASSERT_GT(writes, 10);
        for (int n = 1; n <= writes; ++n) {
            SCOPED_TRACE(n);
            answer();
            int result = 0;
            {
                os::FaultGuard guard;
                const size_t fault = guard.Add(Fault::Fail(Op::Write, ERROR_DISK_FULL).OnCall(n));
                result = view.EncryptFiles();
                EXPECT_EQ(guard.TimesFired(fault), 1);
            }
            EXPECT_NE(result, 0);
            const std::vector<std::wstring> log = Log();
            ASSERT_GE(log.size(), 2u);
            EXPECT_EQ(log[log.size() - 2].compare(0, fullDisk.size(), fullDisk), 0);
            EXPECT_EQ(log.back(), kRemovedLine);
            EXPECT_EQ(NamesOf(TreeOf(dest)), std::vector<std::wstring>{});
            ExpectSourcesUnchanged();
            EXPECT_EQ(NamesOf(TreeOf(m_temp)), std::vector<std::wstring>{});
        }
    }
}
