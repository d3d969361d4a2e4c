// The end of the session during a run, as the real main window meets it: the window
// refuses it while the run writes and gives the system the run's reason; when the
// session ends anyway, the run is undone as on Cancel before the window answers (an
// encryption's containers are all gone; a restore's file being written is gone and
// the files restored before it stay), and the process ends with exit code 0.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/vornakel_app.h"
#include "app/vornakel_view.h"
#include "cipher/header_key.h"
#include "container_writer.h"
#include "dialogs/modal_questions.h"
#include "encrypt_fixture.h"
#include "framework/frame_wnd.h"
#include "os/file_fault_seam.h"
#include "os/part_file.h"
#include "os/stored_attributes.h"
#include "platform_seams_fixture.h"
#include "scratch_folder.h"
#include "scripted_questions.h"
#include "ui_test_helpers.h"

using namespace test_support;

namespace {

// The reasons given to the system and the windows whose block was lifted.
struct ShutdownRecord {
    std::vector<std::pair<HWND, std::wstring>> blocked;
    std::vector<HWND> lifted;
};
ShutdownRecord& shutdowns()
{
    static ShutdownRecord record;
    return record;
}

// What a second thread saw while the run was held: the answers of the main window
// and what was left in the run's output folder right after the session's end.
struct SessionEnding {
    HWND frame = nullptr;
    std::wstring heldPart;  // the temporary being written while the run is held
    bool heldPartSeen = false;
    bool queryAnswered = false;
    LRESULT queryAnswer = TRUE;
    std::vector<std::pair<HWND, std::wstring>> reasonsDuringRun;
    bool endAnswered = false;
    std::map<std::wstring, std::string> leftInOutputFolder;
    std::vector<UINT> exitCodesAtEnd;
};

bool Exists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

DWORD WINAPI EndTheSession(void* parameter)
{
    auto* ending = static_cast<SessionEnding*>(parameter);
    // The held file's temporary appears before the read of its content, which the
    // seam holds.
    for (int i = 0; i < 500 && !Exists(ending->heldPart); ++i) Sleep(10);
    ending->heldPartSeen = Exists(ending->heldPart);
    Sleep(200);
    DWORD_PTR answer = TRUE;
    ending->queryAnswered =
        SendMessageTimeoutW(ending->frame, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_NORMAL, 1000, &answer) != 0;
    ending->queryAnswer = static_cast<LRESULT>(answer);
    ending->reasonsDuringRun = shutdowns().blocked;
    ending->endAnswered =
        SendMessageTimeoutW(ending->frame, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, SMTO_NORMAL, 1000, &answer) != 0;
    // In the program the process ends here: what is left now is what the user finds.
    ending->leftInOutputFolder = TreeOf(ParentOf(ending->heldPart));
    ending->exitCodesAtEnd = PlatformSeamsTest::record().exitCodes;
    return 0;
}

class SessionEndTest : public PlatformSeamsTest {
protected:
    void SetUp() override
    {
        PlatformSeamsTest::SetUp();
        shutdowns() = ShutdownRecord{};
        os::PlatformCalls& calls = m_platform->Calls();
        calls.blockShutdown = [](HWND window, LPCWSTR reason) -> BOOL {
            shutdowns().blocked.emplace_back(window, reason);
            return TRUE;
        };
        calls.unblockShutdown = [](HWND window) -> BOOL {
            shutdowns().lifted.push_back(window);
            return TRUE;
        };
        m_app = std::make_unique<CVornakelApp>();
        m_app->m_commandLine = L"vornakel.exe a.txt";
        ASSERT_TRUE(m_app->InitInstance());
        DropRunMessage();  // the run is the test's own
        m_frame = dynamic_cast<CFrameWnd*>(m_app->m_mainWnd);
        ASSERT_NE(m_frame, nullptr);
        m_view = dynamic_cast<CVornakelView*>(m_frame->GetActiveView());
        ASSERT_NE(m_view, nullptr);
        cipher::ResolveHeaderKey(std::getenv("VORNAKEL_HEADER_KEY"), theJobState->HeaderKey,
                                 sizeof theJobState->HeaderKey);
        wcscpy_s(theJobState->TempFolder, scratch.MakeFolder(L"tmp").c_str());
        m_answering.emplace(questions);
    }

    void TearDown() override
    {
        m_answering.reset();
        if (theJobState != nullptr) theJobState->EntryTable = nullptr;
        m_view = nullptr;
        m_app.reset();
        DrainQuitMessage();
        PlatformSeamsTest::TearDown();
    }

    LRESULT AskToEndSession() { return SendMessageW(m_frame->m_hWnd, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF); }

    // Runs `run` on the window's thread while a second thread ends the session once
    // `heldPart` (the temporary of the output whose content the seam holds) is there.
    void EndTheSessionDuring(const std::wstring& heldPart, const std::function<void()>& run, SessionEnding& ending)
    {
        ending.frame = m_frame->m_hWnd;
        ending.heldPart = heldPart;
        HANDLE ender = CreateThread(nullptr, 0, &EndTheSession, &ending, 0, nullptr);
        ASSERT_NE(ender, nullptr);
        run();  // in the program the process ends in the middle; here it returns
        WaitForSingleObject(ender, INFINITE);
        CloseHandle(ender);
    }

    // The main window refused the end with `reason` while the run wrote, then undid
    // the run before it answered the end and ended the process with 0; the run is
    // over now, its block lifted, and the session may end again.
    void ExpectRefusedThenEnded(const SessionEnding& ending, const wchar_t* reason)
    {
        EXPECT_TRUE(ending.heldPartSeen) << "the held output's temporary never appeared";
        ASSERT_TRUE(ending.queryAnswered) << "the main window did not answer during the run";
        EXPECT_EQ(ending.queryAnswer, FALSE);
        const std::vector<std::pair<HWND, std::wstring>> reasons{{m_frame->m_hWnd, reason}};
        EXPECT_EQ(ending.reasonsDuringRun, reasons);
        EXPECT_TRUE(ending.endAnswered);
        EXPECT_EQ(ending.exitCodesAtEnd, std::vector<UINT>{0});
        EXPECT_EQ(shutdowns().lifted, std::vector<HWND>{m_frame->m_hWnd});
        EXPECT_EQ(AskToEndSession(), TRUE);
    }

    // The scan's table for these files, the first one's folder the base.
    void BuildTable(const std::vector<std::wstring>& files)
    {
        m_table.clear();
        for (const std::wstring& file : files) {
            m_table.push_back(MakeEntry(file, ParentOf(files.front()), false));
            theJobState->PlainByteTotal += m_table.back().Header.Stat.Size;
        }
        theJobState->EntryTable = m_table.data();
        theJobState->FileCount = static_cast<int>(files.size());
        theJobState->PlainFileCount = static_cast<int>(files.size());
    }

    ScratchFolder scratch;
    ScriptedQuestions questions;
    std::unique_ptr<CVornakelApp> m_app;
    CFrameWnd* m_frame = nullptr;
    CVornakelView* m_view = nullptr;
    std::vector<state::InputEntry> m_table;
    std::optional<dialogs::QuestionsOverride> m_answering;
};

TEST_F(SessionEndTest, WithoutARunTheSessionMayEnd)
{
    EXPECT_EQ(AskToEndSession(), TRUE);
    SendMessageW(m_frame->m_hWnd, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
    EXPECT_TRUE(record().exitCodes.empty());  // nothing to undo; the system ends the process
    EXPECT_TRUE(shutdowns().blocked.empty());
}

TEST_F(SessionEndTest, AnEncryptionRefusesTheEndAndIsUndoneWhenTheSessionEndsAnyway)
{
    const std::wstring source = scratch.MakeFolder(L"src");
    const std::wstring dest = scratch.MakeFolder(L"dest");
    const std::wstring a = scratch.WriteFile(L"src\\a.txt", "first file");
    const std::wstring b = scratch.WriteFile(L"src\\b.txt", Pattern(3 * 1024 * 1024));
    BuildTable({a, b});
    questions.keys.push_back({IDOK, L"secret42", 'N'});
    questions.folders.push_back(dest);
    m_view->OpenProgressDialog();

    // b.txt looks like a file a sync client keeps in the cloud, so its content is
    // read off the window's thread; the seam holds that read for seconds.
    os::FaultGuard guard;
    guard.Add(os::Fault::Attributes(os::kAttrRecallOnDataAccess).ForPath(L"b.txt"));
    const size_t hold = guard.Add(os::Fault::Hold(os::Op::Read, 3000).ForPath(L"src\\b.txt"));

    SessionEnding ending;
    EndTheSessionDuring(
        os::PartPathOf(dest + L"\\b.txt.smk", 0), [this] { m_view->EncryptFiles(); }, ending);
    m_view->CloseProgressDialog();

    EXPECT_GE(guard.TimesFired(hold), 1);
    ExpectRefusedThenEnded(ending, L"暗号処理中です。強制的に終了すると、作成中の暗号ファイルは削除されます。");
    // Nothing of the run survived: neither the finished container of a.txt nor the
    // temporary of the one being written.
    EXPECT_EQ(NamesOf(ending.leftInOutputFolder), std::vector<std::wstring>{});
}

TEST_F(SessionEndTest, ARestoreRefusesTheEndAndRemovesTheFileBeingWrittenWhenTheSessionEndsAnyway)
{
    const std::string first = Pattern(1000, 2);
    const std::string second = Pattern(3 * 1024 * 1024, 3);
    const std::wstring container = scratch.MakeFolder(L"in") + L"\\c.smk";
    const std::wstring out = scratch.MakeFolder(L"out");
    WriteBytes(container,
               ContainerWriter::Gathered("secret42", theJobState->HeaderKey,
                                         {WrittenEntry::File(L"D:\\base\\first.bin", L"D:\\base", first),
                                          WrittenEntry::File(L"D:\\base\\second.bin", L"D:\\base", second)}));
    theJobState->ContainerCount = 1;
    questions.decryptionKeys.push_back({IDOK, L"secret42", false});
    questions.folders.push_back(out);
    m_view->OpenProgressDialog();

    // The container looks like a file a sync client keeps in the cloud, so its
    // content is read off the window's thread. The destination's volume sets no
    // size limit, so the container's reads are the look at its format before the key
    // is asked, its header (its first 8 bytes, which tell the format, then the rest)
    // and, for each file, the record's header, path and base and then its content in
    // chunks of 1 MiB: the 11th read is the first chunk of second.bin, which the seam
    // holds for seconds.
    os::FaultGuard guard;
    guard.Add(os::Fault::Attributes(os::kAttrRecallOnDataAccess).ForPath(L"c.smk"));
    guard.Add(os::Fault::Volume(0, L"NTFS"));
    const size_t hold = guard.Add(os::Fault::Hold(os::Op::Read, 3000).OnCall(11).ForPath(L"c.smk"));

    SessionEnding ending;
    EndTheSessionDuring(
        os::PartPathOf(out + L"\\second.bin", 0), [this, &container] { m_view->DecryptContainer(container.c_str()); },
        ending);
    m_view->CloseProgressDialog();

    EXPECT_EQ(guard.TimesFired(hold), 1);
    ExpectRefusedThenEnded(
        ending,
        L"復号処理中です。強制的に終了すると、復号中のファイルは削除されます（復号を終えたファイルは残ります）。");
    // The file restored before stays whole; the one being written is gone, neither
    // torn under its name nor as a temporary.
    EXPECT_EQ(NamesOf(ending.leftInOutputFolder), std::vector<std::wstring>{L"first.bin"});
    const auto restored = ending.leftInOutputFolder.find(L"first.bin");
    EXPECT_TRUE(restored != ending.leftInOutputFolder.end() && restored->second == first)
        << "the file restored before the end lost its bytes";
}

}  // namespace
