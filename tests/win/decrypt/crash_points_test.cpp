// Complete or absent, and nothing lost, at every file-system call of four runs: each
// run is stopped at each of its calls as a crash stops it, and run again on what the
// crash left; and each call is failed in turn with the errors it meets in life
// (crash_point_harness.h says what is checked). The runs: a single-file encryption
// into a folder that holds an earlier container and a user's file named like a
// temporary, a gathered encryption that replaces a file the user confirmed, a gathered
// restore into a folder with an existing file and a user's file named like a
// temporary, and a single-file restore.
//
// Alone: scripts/wine-run build/windows/tests/win/win_jobs_tests.exe --gtest_filter='CrashPoints*'
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "cipher/header_key.h"
#include "crash_point_harness.h"
#include "creation_times.h"
#include "decrypt_fixture.h"
#include "dialogs/modal_questions.h"
#include "os/busy_retry.h"
#include "os/file_fault_seam.h"
#include "os/part_file.h"
#include "os/temporary_record.h"

using namespace test_support;
using os::NumberedCall;
using os::Op;

namespace {

// Calls whose failure the jobs may leave unnamed, each with its reason. Only the
// naming is waived: the failed run must still leave every final name absent or
// whole, every earlier file as it was, and name what it leaves behind.
//
//   calls                         reason
//   Close                         callers ignore the result of a close by design: the
//                                 handle is released all the same, and what was written
//                                 through it was flushed before
//   FindEnd                       ending a listing that was read to its end; ignored by design
//   Flush after a placing rename  the file is whole and has its final name; a failed flush
//                                 leaves it to the system's own write-back (os/part_file.h)
//
// Besides the table, a failure needs no line when the run absorbs it: its result
// lines and its output are those of the fault-free run and it leaves nothing behind
// (an open that meets a sharing violation reads through a copy, an attribute read
// keeps the scan's record, a look that fails is proven by the create after it).
//
// Retried errors that then succeed do not occur here: FailCall fails the retries of
// a busy call as well, so a busy error outlasts them (busy_retry_test.cpp and
// restore_complete_test.cpp show a busy file that frees itself). Folders are compared
// by their presence only: one is made when the first file below it needs it, before
// its record is read, and the jobs give a restored folder no stored times or
// attributes (placing each file changes its write time anyway).
bool PlacedJustBefore(const std::vector<NumberedCall>& calls, int k)
{
    return k >= 2 && calls[k - 2].op == Op::Move && calls[k - 2].path == calls[k - 1].path;
}

const std::vector<Exemption> kExemptions = {
    {"Close", "callers ignore the result of a close by design; the handle is released all the same",
     [](const std::vector<NumberedCall>& calls, int k) { return calls[k - 1].op == Op::Close; }},
    {"FindEnd", "ending a listing read to its end loses nothing; its failure is ignored by design",
     [](const std::vector<NumberedCall>& calls, int k) { return calls[k - 1].op == Op::FindEnd; }},
    {"Flush after a placing rename", "the file is whole under its final name; the system writes it back later",
     [](const std::vector<NumberedCall>& calls, int k) {
         return calls[k - 1].op == Op::Flush && PlacedJustBefore(calls, k);
     }},
};

// Every question answered the same way in every run: the key, the mode, the
// destination; a message box is recorded and answered with Cancel (No for a yes/no
// question), as a user who gives up would.
class SteadyAnswers : public dialogs::ModalQuestions {
public:
    std::wstring key;
    char gather = 'N';
    std::wstring savePath;
    std::wstring folder;
    std::vector<std::wstring> messages;

    INT_PTR AskEncryptionKey(std::wstring& typed) override
    {
        theJobState->GatherIntoOne = gather;
        typed = key;
        return IDOK;
    }
    INT_PTR AskDecryptionKey(const std::wstring&, cipher::ContainerFormat, std::wstring& typed) override
    {
        typed = key;
        theJobState->SameKeyForAll = 0;
        return IDOK;
    }
    bool AskSavePath(const dialogs::SaveAsQuestion&, std::wstring& chosen) override
    {
        chosen = savePath;
        return true;
    }
    bool AskFolder(const dialogs::FolderQuestion&, std::wstring& chosen) override
    {
        chosen = folder;
        return true;
    }
    int AskMessage(HWND, const wchar_t* text, const wchar_t*, UINT type) override
    {
        messages.push_back(text != nullptr ? text : L"");
        return (type & MB_TYPEMASK) == MB_YESNO ? IDNO : IDCANCEL;
    }
};

// Keeps the busy-file retries short while it lives: one retry, after a short pause.
class QuickRetries {
public:
    QuickRetries() : m_window(std::chrono::milliseconds(1))
    {
        os::SetBusyPause([](DWORD) { Sleep(1); });
    }
    ~QuickRetries() { os::SetBusyPause(nullptr); }

private:
    os::BusyRetryWindowGuard m_window;
};

// Old, distinct times for a file the user had before the run, so that any rewrite shows.
void MakeUsersFile(const std::wstring& path, const std::string& bytes)
{
    WriteBytes(path, bytes);
    SetDistinctTimes(path, DistinctTimes::From(1388534400));  // 2014-01-01
}

class CrashPoints : public DecryptTest {
protected:
    void SetUp() override
    {
        DecryptTest::SetUp();
        m_run = scratch / L"run";
        m_sources = {Source(L"a.txt", Pattern(3000, 11)), Source(L"b.txt", "b: a short note\r\n"),
                     Source(L"sub\\c.bin", Pattern(2048, 12))};
        for (const std::wstring& source : m_sources) SetDistinctTimes(source, DistinctTimes::From(1420070400));
        m_sourceFolders = {m_source + L"\\sub"};
        m_answers.key = kWideKey;
    }

    // The job's state as start-up leaves it, the progress dialog ready, nothing
    // created yet, the entry table as the scan builds it, the temporaries this
    // process recorded taken for those of a run that ended, and no leftover named yet.
    void Restart()
    {
        os::TreatRecordedRunsAsEnded();
        os::ForgetLeftoversMet();
        state::FreeJobState();
        ASSERT_TRUE(state::AllocateJobState());
        cipher::ResolveHeaderKey(std::getenv("VORNAKEL_HEADER_KEY"), theJobState->HeaderKey,
                                 sizeof theJobState->HeaderKey);
        wcscpy_s(theJobState->CaptionText, L"Vornakel");
        strcpy_s(theJobState->TitleText, Narrow(L"Vornakel 暗号復号").c_str());
        wcscpy_s(theJobState->TempFolder, (m_run + L"\\tmp").c_str());
        wcscpy_s(theJobState->GatherFolder, m_in.c_str());
        theJobState->ContainerCount = 1;
        theJobState->SameKeyForAll = 0;
        m_progress->m_cancelRequested = FALSE;
        m_progress->m_cancelButton.EnableWindow(TRUE);
        theJobState->ActiveProgressDlg = m_progress;
        view.CreatedContainers.Clear();
        view.RollbackFolders.Clear();
        BuildTable(m_sources, m_sourceFolders, m_source);
        m_answers.messages.clear();
    }

    // The run folder made afresh: its temporary folder, and what `ground` puts there.
    void Prepare(const std::function<void()>& ground)
    {
        ScratchFolder::RemoveTree(m_run);
        ASSERT_TRUE(CreateDirectoryW(m_run.c_str(), nullptr));
        ASSERT_TRUE(CreateDirectoryW((m_run + L"\\tmp").c_str(), nullptr));
        ground();
        Restart();
    }

    CrashPointJob Job(std::function<void()> ground, std::function<void()> run, bool encryption)
    {
        CrashPointJob job;
        job.root = scratch.Path();
        job.prepare = [this, ground] { Prepare(ground); };
        job.restart = [this] { Restart(); };
        job.run = [this, run] {
            const dialogs::QuestionsOverride answering(m_answers);
            run();
        };
        job.resultLines = [this] { return Log(); };
        job.messages = [this] { return m_answers.messages; };
        job.isContainer = [encryption](const std::wstring& name) {
            return encryption && name.rfind(L"run\\", 0) == 0 && name.size() > 4 &&
                   name.compare(name.size() - 4, 4, L".smk") == 0;
        };
        job.mayReplace = [](const std::wstring&) { return false; };
        job.headerKey = HeaderKey();
        job.key = kKey;
        return job;
    }

    // Every call point of the job in both modes; every breach is reported.
    void Explore(CrashPointHarness& harness, const char* scenario, int points)
    {
        // The seam numbered the job's own calls: its writing and its placing among them.
        const auto made = [&](Op op) {
            const std::vector<NumberedCall>& calls = harness.Calls();
            return std::any_of(calls.begin(), calls.end(), [op](const NumberedCall& call) { return call.op == op; });
        };
        ASSERT_TRUE(made(Op::Create) && made(Op::Write) && made(Op::Move)) << "the counting run missed the job's calls";
        const QuickRetries quick;
        for (int k = 1; k <= points; ++k) {
            harness.CrashAt(k);
            harness.FailAt(k);
        }
        std::cout << "[ crash points ] " << scenario << ": " << points << " calls\n";
        EXPECT_GT(harness.CrashImagesShort(), 0) << "no crash point stopped the job before its output was whole";
        Report(harness);
    }

    static void Report(const CrashPointHarness& harness)
    {
        std::string others;
        std::string users;
        std::string probe;
        for (const Breach& breach : harness.Breaches()) {
            std::string& bucket = breach.concern == Concern::UsersTemporaryName ? users
                                  : breach.concern == Concern::ProbeLeftover    ? probe
                                                                                : others;
            bucket += breach.Text() + "\n";
        }
        for (const auto& [exemption, count] : harness.ExemptionsUsed()) {
            std::cout << "[ crash points ]   unnamed failures let pass: " << count << " x " << exemption << "\n";
        }
        EXPECT_EQ(others, "") << "breaches of the invariants";
        // The user's own files under a temporary's name: no run may remove or change
        // them, and a run that passes one over names it.
        EXPECT_EQ(users, "") << "the user's files named like a temporary";
        // The write probe's file: neither a crash nor a failed delete may leave one
        // behind that no result line names.
        EXPECT_EQ(probe, "") << "the write probe's file left behind";
    }

    SteadyAnswers& Answers() { return m_answers; }

    std::wstring m_run;
    std::vector<std::wstring> m_sources;
    std::vector<std::wstring> m_sourceFolders;
    SteadyAnswers m_answers;
};

TEST_F(CrashPoints, SingleFileEncryptionIntoAFolderWithAContainerAndAUsersTemporaryName)
{
    const std::string earlier = ContainerWriter::Single(kKey, HeaderKey(), StoredFile(L"a.txt", "an older a.txt"));
    const std::wstring dest = m_run + L"\\dest";
    Answers().gather = 'N';
    Answers().folder = dest;
    const auto ground = [&] {
        CreateDirectoryW(dest.c_str(), nullptr);
        MakeUsersFile(dest + L"\\a.txt.smk", earlier);
        MakeUsersFile(dest + L"\\b.txt.smk.vkpart", "the user's own notes");
    };
    CrashPointHarness harness(Job(
                                  ground, [this] { view.EncryptFiles(); }, true),
                              kExemptions);
    const int points = harness.Count();

    // The fault-free run: the earlier container is skipped, the others are whole.
    const std::vector<std::wstring> lines = harness.ExpectedLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), L"Skip ---> a.txt.smk\r\n"), lines.end());
    const std::set<std::wstring> outputs = {L"run\\dest\\b.txt.smk", L"run\\dest\\sub\\", L"run\\dest\\sub\\c.bin.smk"};
    EXPECT_EQ(harness.Outputs(), outputs);
    const StoredContainer b = ReadBack(dest + L"\\b.txt.smk");
    ASSERT_EQ(b.files.size(), 1u) << b.problem;
    EXPECT_EQ(b.files[0].content, "b: a short note\r\n");
    const StoredContainer c = ReadBack(dest + L"\\sub\\c.bin.smk");
    ASSERT_EQ(c.files.size(), 1u) << c.problem;
    EXPECT_EQ(c.files[0].content, Pattern(2048, 12));

    Explore(harness, "single-file encryption", points);
}

TEST_F(CrashPoints, GatheredEncryptionThatReplacesAConfirmedFile)
{
    const std::wstring dest = m_run + L"\\dest";
    Answers().gather = 'Y';
    Answers().savePath = dest + L"\\all.smk";
    const auto ground = [&] {
        CreateDirectoryW(dest.c_str(), nullptr);
        MakeUsersFile(dest + L"\\all.smk", "an earlier all.smk the user agreed to replace");
        MakeUsersFile(dest + L"\\notes.txt", "the user's notes beside it");
    };
    CrashPointJob job = Job(
        ground, [this] { view.EncryptFiles(); }, true);
    job.mayReplace = [](const std::wstring& name) { return name == L"run\\dest\\all.smk"; };
    CrashPointHarness harness(job, kExemptions);
    const int points = harness.Count();

    EXPECT_EQ(harness.Outputs(), std::set<std::wstring>{L"run\\dest\\all.smk"});
    const StoredContainer all = ReadBack(dest + L"\\all.smk");
    ASSERT_TRUE(all.readable) << all.problem;
    ASSERT_EQ(all.files.size(), 3u);
    EXPECT_EQ(all.files[0].content, Pattern(3000, 11));
    EXPECT_EQ(all.files[1].content, "b: a short note\r\n");
    EXPECT_EQ(all.files[2].content, Pattern(2048, 12));
    EXPECT_EQ(all.folders.size(), 1u);

    Explore(harness, "gathered encryption replacing a confirmed file", points);
}

TEST_F(CrashPoints, GatheredRestoreBesideAnExistingFileAndAUsersTemporaryName)
{
    WrittenEntry a = StoredFile(L"a.txt", Pattern(2500, 21));
    a.writeTime = 1500000000;
    a.creationTime = 1400000000;
    WrittenEntry b = StoredFile(L"b.txt", "the stored b");
    WrittenEntry d = StoredFile(L"sub\\d.bin", Pattern(1500, 22));
    d.attributes = FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY;
    d.writeTime = 1550000000;
    const std::wstring container =
        PutContainer(L"c.smk", ContainerWriter::Gathered(kKey, HeaderKey(), {a, b, d}, {StoredFolder(L"sub")}));
    const std::wstring out = m_run + L"\\out";
    Answers().folder = out;
    const auto ground = [&] {
        CreateDirectoryW(out.c_str(), nullptr);
        MakeUsersFile(out + L"\\b.txt", "the user's b.txt");
        MakeUsersFile(out + L"\\a.txt.vkpart", "the user's draft of a.txt");
    };
    CrashPointHarness harness(Job(
                                  ground, [&] { Decrypt(container); }, false),
                              kExemptions);
    const int points = harness.Count();

    // The fault-free run restores a.txt and sub\d.bin with their times and
    // attributes and leaves the user's b.txt.
    const std::set<std::wstring> outputs = {L"run\\out\\a.txt", L"run\\out\\sub\\", L"run\\out\\sub\\d.bin"};
    EXPECT_EQ(harness.Outputs(), outputs);
    const FileFacts* restoredA = harness.Expected().Find(L"run\\out\\a.txt");
    const FileFacts* restoredD = harness.Expected().Find(L"run\\out\\sub\\d.bin");
    ASSERT_TRUE(restoredA != nullptr && restoredD != nullptr);
    EXPECT_EQ(restoredA->content, a.content);
    EXPECT_EQ(restoredD->content, d.content);
    const FILETIME aWritten = FileTimeOfUnixSeconds(a.writeTime);
    const FILETIME dWritten = FileTimeOfUnixSeconds(d.writeTime);
    EXPECT_EQ(CompareFileTime(&restoredA->written, &aWritten), 0);
    EXPECT_EQ(CompareFileTime(&restoredD->written, &dWritten), 0);
    EXPECT_EQ(restoredA->attributes, static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE));
    EXPECT_EQ(restoredD->attributes, static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY));

    Explore(harness, "gathered restore", points);
}

TEST_F(CrashPoints, SingleFileRestore)
{
    WrittenEntry x = StoredFile(L"x.txt", Pattern(4000, 31));
    x.writeTime = 1450000000;
    x.creationTime = 1440000000;
    const std::string bytes = ContainerWriter::Single(kKey, HeaderKey(), x);
    const std::wstring box = m_run + L"\\box";
    const auto ground = [&] {
        CreateDirectoryW(box.c_str(), nullptr);
        MakeUsersFile(box + L"\\x.txt.smk", bytes);
        MakeUsersFile(box + L"\\notes.txt", "the user's notes beside it");
    };
    CrashPointHarness harness(Job(
                                  ground, [&] { Decrypt(box + L"\\x.txt.smk"); }, false),
                              kExemptions);
    const int points = harness.Count();

    EXPECT_EQ(harness.Outputs(), std::set<std::wstring>{L"run\\box\\x.txt"});
    const FileFacts* restored = harness.Expected().Find(L"run\\box\\x.txt");
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->content, x.content);
    const FILETIME written = FileTimeOfUnixSeconds(x.writeTime);
    EXPECT_EQ(CompareFileTime(&restored->written, &written), 0);

    Explore(harness, "single-file restore", points);
}

}  // namespace
