// The dispatcher's scan step in a whole start-up: inputs without files end the run
// with the no-files warning over the view (or, when a folder could not be read, with
// the result naming it), and a scan stopped by a broken container ends the run after
// the scan's own message.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "state/job_state.h"
#include "app/online_only_question.h"
#include "app/vornakel_app.h"
#include "os/stored_attributes.h"
#include "framework/frame_wnd.h"
#include "framework/view.h"
#include "os/file_fault_seam.h"
#include "os/system_error_text.h"
#include "resources/resource_ids.h"
#include "platform_seams_fixture.h"
#include "scan_fixture.h"
#include "ui_test_helpers.h"

namespace {

class ScanDispatchTest : public PlatformSeamsTest {
protected:
    void TearDown() override
    {
        m_app.reset();
        DrainQuitMessage();
        PlatformSeamsTest::TearDown();
    }

    // Starts the program with `arguments` and lets the run go to its end; returns the
    // view's window, the owner the messages must have.
    HWND Run(const std::wstring& arguments)
    {
        m_commandLine = L"vornakel.exe " + arguments;
        m_app = std::make_unique<CVornakelApp>();
        m_app->m_commandLine = m_commandLine.c_str();
        if (!m_app->InitInstance()) return nullptr;
        auto* frame = dynamic_cast<CFrameWnd*>(m_app->m_mainWnd);
        if (frame == nullptr) return nullptr;
        HWND view = frame->GetActiveView()->m_hWnd;
        EXPECT_TRUE(PumpUntil([] { return !record().exitCodes.empty(); }));
        return view;
    }

    static std::wstring Quoted(const std::wstring& path) { return L"\"" + path + L"\""; }

    test_support::ScratchFolder m_scratch;
    std::wstring m_commandLine;
    std::unique_ptr<CVornakelApp> m_app;
};

TEST_F(ScanDispatchTest, RunOfAProgramInTheTemporaryFolderFirstSaysToCopyIt)
{
    const std::wstring empty = m_scratch.MakeFolder(L"empty");
    for (const bool inTemporaryFolder : {false, true}) {
        SCOPED_TRACE(inTemporaryFolder ? "in the temporary folder" : "in a lasting place");
        record().messages.clear();
        record().exitCodes.clear();
        m_app = std::make_unique<CVornakelApp>();
        m_commandLine = L"vornakel.exe " + Quoted(empty);
        m_app->m_commandLine = m_commandLine.c_str();
        ASSERT_TRUE(m_app->InitInstance());
        // The run starts with the next message; the program file is put where the
        // case needs it first.
        if (inTemporaryFolder) {
            const std::wstring program = std::wstring(theJobState->TempFolder) + L"\\Temp1_x.zip\\vornakel.exe";
            wcscpy_s(theJobState->ModulePath, program.c_str());
        }
        ASSERT_TRUE(PumpUntil([] { return !record().exitCodes.empty(); }));
        std::vector<std::wstring> texts;
        for (const RecordedMessage& message : record().messages) texts.push_back(message.text);
        std::vector<std::wstring> expected;
        if (inTemporaryFolder) {
            expected.push_back(L"関連付けと「送る」を登録するには、本プログラムをローカルディスク上の専用のフォルダに"
                               L"コピーしてから起動してください。");
        }
        expected.push_back(L"指定のフォルダにはファイルがありません。");
        EXPECT_EQ(texts, expected);
        m_app.reset();
        DrainQuitMessage();
    }
}

TEST_F(ScanDispatchTest, InputsWithoutFilesEndWithTheNoFilesWarning)
{
    const std::wstring empty = m_scratch.MakeFolder(L"empty");
    const std::wstring tree = m_scratch.MakeFolder(L"tree");
    m_scratch.MakeFolder(L"tree\\a");
    m_scratch.MakeFolder(L"tree\\a\\b");
    const std::wstring cases[] = {
        Quoted(empty),
        Quoted(tree),
        Quoted(m_scratch / L"not-there.txt"),
        Quoted(m_scratch / L"not-there.txt") + L" " + Quoted(empty),
    };
    for (const std::wstring& arguments : cases) {
        SCOPED_TRACE(scan_testing::Ansi(arguments));
        TearDown();
        SetUp();
        HWND view = Run(arguments);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(record().exitCodes, std::vector<UINT>{0});
        ASSERT_EQ(record().messages.size(), 1u);
        const RecordedMessage& message = record().messages[0];
        EXPECT_EQ(message.text, L"指定のフォルダにはファイルがありません。");
        EXPECT_EQ(message.caption, L"Vornakel");
        EXPECT_EQ(message.type, static_cast<UINT>(MB_OK | MB_ICONWARNING));
        EXPECT_EQ(message.owner, view);
    }
}

// A folder whose listing failed may hold files: the run does not call the inputs
// empty, its result names the folder with the system's reason.
TEST_F(ScanDispatchTest, InputsWithoutFilesButAnUnreadableFolderEndWithTheResult)
{
    const std::wstring tree = m_scratch.MakeFolder(L"tree");
    const std::wstring locked = m_scratch.MakeFolder(L"tree\\locked");
    m_scratch.WriteFile(L"tree\\locked\\kept.txt", "never listed");
    os::FaultGuard guard;
    guard.Add(os::Fault::Fail(os::Op::FindFirst, ERROR_ACCESS_DENIED).ForPath(locked + L"\\*"));
    static std::wstring s_resultText;
    s_resultText.clear();
    const UINT_PTR timer = SetTimer(nullptr, 0, 20, [](HWND, UINT, UINT_PTR timer, DWORD) {
        HWND result = FindThreadDialog();
        if (result == nullptr || GetDlgItem(result, IDC_RESULT_TEXT) == nullptr) return;
        KillTimer(nullptr, timer);
        s_resultText = WindowText(GetDlgItem(result, IDC_RESULT_TEXT));
        SendMessageW(GetDlgItem(result, IDOK), BM_CLICK, 0, 0);
    });

    HWND view = Run(Quoted(tree));
    KillTimer(nullptr, timer);

    ASSERT_NE(view, nullptr);
    EXPECT_EQ(record().exitCodes, std::vector<UINT>{0});
    EXPECT_TRUE(record().messages.empty());
    wchar_t reason[1024] = {};
    os::GetSystemErrorText(ERROR_ACCESS_DENIED, reason, sizeof reason);
    EXPECT_EQ(s_resultText,
              L"Error：" + std::wstring(reason) +
                  L"フォルダの内容を読み取れないため、処理されていないファイルがある可能性があります。---> " + locked +
                  L"\r\n");
}

// Files a sync client keeps online only are downloaded when they are read: the run
// asks first, before any key dialog, with their count and size and the room on the
// system drive; Cancel ends the run with the cancel line and nothing else asked.
TEST_F(ScanDispatchTest, OnlineOnlyFilesAreCountedAndAskedAboutBeforeTheKeyDialog)
{
    const std::wstring tree = m_scratch.MakeFolder(L"tree");
    m_scratch.WriteFile(L"tree\\local.txt", "here");
    m_scratch.WriteFile(L"tree\\cloud1.txt", std::string(3000, 'c'));
    m_scratch.WriteFile(L"tree\\cloud2.txt", std::string(2000, 'd'));
    m_scratch.WriteFile(L"tree\\cloud3.txt", std::string(1000, 'e'));
    os::FaultGuard guard;
    guard.Add(os::Fault::Attributes(os::kAttrRecallOnDataAccess | FILE_ATTRIBUTE_ARCHIVE).ForPath(L"cloud1.txt"));
    guard.Add(os::Fault::Attributes(os::kAttrRecallOnOpen | FILE_ATTRIBUTE_ARCHIVE).ForPath(L"cloud2.txt"));
    guard.Add(os::Fault::Attributes(os::kAttrOffline | FILE_ATTRIBUTE_ARCHIVE).ForPath(L"cloud3.txt"));
    m_platform->Calls().messageBox = [](HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) -> int {
        record().messages.push_back({owner, text, caption, type});
        return IDCANCEL;
    };
    static std::wstring s_resultText;
    s_resultText.clear();
    const UINT_PTR timer = SetTimer(nullptr, 0, 20, [](HWND, UINT, UINT_PTR timer, DWORD) {
        HWND result = FindThreadDialog();
        if (result == nullptr || GetDlgItem(result, IDC_RESULT_TEXT) == nullptr) return;
        KillTimer(nullptr, timer);
        s_resultText = WindowText(GetDlgItem(result, IDC_RESULT_TEXT));
        SendMessageW(GetDlgItem(result, IDOK), BM_CLICK, 0, 0);
    });

    HWND view = Run(Quoted(tree));
    KillTimer(nullptr, timer);

    ASSERT_NE(view, nullptr);
    EXPECT_EQ(record().exitCodes, std::vector<UINT>{0});
    ASSERT_EQ(record().messages.size(), 1u);
    const RecordedMessage& question = record().messages[0];
    const std::wstring start = L"オンライン専用のファイルが 3 個（合計 6 KB）あります。\n"
                               L"処理を続けると、これらのファイルはすべてダウンロードされます。\n"
                               L"システムドライブ（C:）の空き容量：";
    EXPECT_EQ(question.text.substr(0, start.size()), start);
    const std::wstring end = L"\n\n処理を続けますか？";
    ASSERT_GT(question.text.size(), start.size() + end.size());
    EXPECT_EQ(question.text.substr(question.text.size() - end.size()), end);
    EXPECT_EQ(question.type, static_cast<UINT>(MB_OKCANCEL | MB_ICONQUESTION));
    EXPECT_EQ(question.owner, view);
    EXPECT_EQ(s_resultText, L"ユーザーの操作により暗号処理を中止しました。\r\n");
}

TEST_F(ScanDispatchTest, OnlineOnlyQuestionTextWithAndWithoutTheFreeSpace)
{
    os::FreeSpace free;
    free.known = true;
    free.bytes = uint64_t{5} << 30;
    EXPECT_EQ(app::OnlineOnlyQuestionText({2, int64_t{3} << 20}, L"D:", free),
              L"オンライン専用のファイルが 2 個（合計 3.0 MB）あります。\n"
              L"処理を続けると、これらのファイルはすべてダウンロードされます。\n"
              L"システムドライブ（D:）の空き容量：5.0 GB\n\n処理を続けますか？");
    EXPECT_EQ(app::OnlineOnlyQuestionText({1, 10}, L"C:", os::FreeSpace{}),
              L"オンライン専用のファイルが 1 個（合計 1 KB）あります。\n"
              L"処理を続けると、これらのファイルはすべてダウンロードされます。\n\n処理を続けますか？");
}

TEST_F(ScanDispatchTest, BrokenContainerEndsTheRunAfterTheScansMessage)
{
    const std::wstring plain = m_scratch.WriteFile(L"plain.txt", "plain");
    const std::wstring broken = m_scratch.WriteFile(L"broken.smk", std::string(48, 'b'));

    HWND view = Run(Quoted(plain) + L" " + Quoted(broken));

    ASSERT_NE(view, nullptr);
    EXPECT_EQ(record().exitCodes, std::vector<UINT>{0});
    // Only the scan's message: no job ran over the half-filled table, and the
    // dispatcher added no warning of its own.
    ASSERT_EQ(record().messages.size(), 1u);
    EXPECT_EQ(record().messages[0].text, L"Vornakel 暗号復号 ではありません。（ 2309 ）");
    EXPECT_EQ(record().messages[0].owner, view);
    EXPECT_EQ(FindThreadDialog(), nullptr);
}

}  // namespace
