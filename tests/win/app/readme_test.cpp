// The read-me: written once beside the program in Shift-JIS with its headings and
// separators, never rewritten, not made where the folder refuses it, and shown by the
// program's own viewer: the file as it is when it can be read, else the read-me the
// program composes.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <iterator>
#include <vector>

#include "state/job_state.h"
#include "app/readme_dlg.h"
#include "app/readme_text.h"
#include "app/startup.h"
#include "app/vornakel_app.h"
#include "os/file_fault_seam.h"
#include "platform_seams_fixture.h"
#include "resources/resource_ids.h"
#include "scratch_folder.h"
#include "ui_test_helpers.h"

namespace {

using test_support::ScratchFolder;

// The section headings in their order, as Shift-JIS bytes with their line end.
const char* const kHeadings[] = {
    "\x81yVornakel \x88\xc3\x8d\x86\x95\x9c\x8d\x86\x82\xc9\x82\xc2\x82\xa2\x82\xc4\x81z\r\n",  // 【Vornakel
                                                                                                // 暗号復号について】
    "\x81y\x93\xae\x8d\xec\x8a\xc2\x8b\xab\x81z\r\n",  // 【動作環境】
    "\x81y\x83Z\x83"
    "b\x83g\x83"
    "A\x83"
    "b\x83v\x81z\r\n",                                 // 【セットアップ】
    "\x81y\x8bN\x93\xae\x95\xfb\x96@\x81z\r\n",        // 【起動方法】
    "\x81y\x8fI\x97\xb9\x95\xfb\x96@\x81z\r\n",        // 【終了方法】
    "\x81y\x95\xe2\x91\xab\x90\xe0\x96\xbe\x81z\r\n",  // 【補足説明】
    "\x81y\x95\xcf\x8dX\x97\x9a\x97\xf0\x81z\r\n",     // 【変更履歴】
    "\x81y\x97\xaf\x88\xd3\x8e\x96\x8d\x80\x81z\r\n",  // 【留意事項】
    "\x81y\x82\xbb\x82\xcc\x91\xbc\x81z\r\n",          // 【その他】
};

const std::string kSeparatorLine = std::string(80, '-') + "\r\n";

std::string ShiftJis(const std::wstring& text)
{
    const int length =
        WideCharToMultiByte(932, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(932, 0, text.data(), static_cast<int>(text.size()), bytes.data(), length, nullptr, nullptr);
    return bytes;
}

// The lines of `bytes`, each with its "\r\n"; false when a line break is anything else.
bool SplitCrLfLines(const std::string& bytes, std::vector<std::string>& lines)
{
    size_t start = 0;
    while (start < bytes.size()) {
        const size_t end = bytes.find("\r\n", start);
        if (end == std::string::npos) return false;  // a last line without its line end
        lines.push_back(bytes.substr(start, end + 2 - start));
        if (lines.back().find_first_of("\r\n") != lines.back().size() - 2) return false;
        start = end + 2;
    }
    return true;
}

void WriteBytes(const std::wstring& path, const std::string& bytes)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
}

class ReadmeTest : public PlatformSeamsTest {
protected:
    void SetUp() override
    {
        PlatformSeamsTest::SetUp();
        ASSERT_TRUE(app::CreateJobState());
        app::FillPathsAndTexts();
        m_path = m_folder / L"Vornakel暗号復号について.txt";
        wcscpy_s(theJobState->ReadmePath, m_path.c_str());
    }

    // Opens the viewer, reads its text box, closes it with OK.
    static std::wstring ViewerText(bool* shown)
    {
        std::wstring text = L"<not shown>";
        CReadmeDlg viewer;
        RunModal([&] { return viewer.DoModal(); },
                 [&](HWND dialog) {
                     EXPECT_EQ(WindowText(dialog), L"Vornakel 暗号復号について");
                     HWND box = GetDlgItem(dialog, IDC_README_TEXT);
                     std::wstring all(static_cast<size_t>(GetWindowTextLengthW(box)) + 1, L'\0');
                     all.resize(static_cast<size_t>(GetWindowTextW(box, all.data(), static_cast<int>(all.size()))));
                     text = all;
                     SendMessageW(dialog, WM_COMMAND, IDOK, 0);
                 },
                 shown);
        return text;
    }

    ScratchFolder m_folder;
    std::wstring m_path;
    CVornakelApp m_app;
};

TEST_F(ReadmeTest, IsWrittenOnceAndLeftAloneEvenWhenEdited)
{
    ASSERT_TRUE(m_app.WriteReadme());
    EXPECT_EQ(ScratchFolder::ReadFile(m_path), ShiftJis(app::ReadmeText()));

    EXPECT_FALSE(m_app.WriteReadme());
    EXPECT_EQ(ScratchFolder::ReadFile(m_path), ShiftJis(app::ReadmeText()));

    WriteBytes(m_path, "edited by its reader\r\n");
    EXPECT_FALSE(m_app.WriteReadme());
    EXPECT_EQ(ScratchFolder::ReadFile(m_path), "edited by its reader\r\n");
}

TEST_F(ReadmeTest, FolderOfTheSameNameIsLeftAlone)
{
    CreateDirectoryW(m_path.c_str(), nullptr);
    EXPECT_FALSE(m_app.WriteReadme());
    EXPECT_TRUE(ScratchFolder::IsFolder(m_path));
}

TEST_F(ReadmeTest, HeadingsAndSeparatorsAreShiftJisLinesInTheirOrder)
{
    ASSERT_TRUE(m_app.WriteReadme());
    const std::string bytes = ScratchFolder::ReadFile(m_path);
    std::vector<std::string> lines;
    ASSERT_TRUE(SplitCrLfLines(bytes, lines)) << "every line ends with CR LF";

    // The first line is the first heading; every other heading follows a separator.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], kHeadings[0]);
    size_t next = 1;
    int separators = 0;
    for (size_t index = 1; index < lines.size(); ++index) {
        if (lines[index] == kSeparatorLine) ++separators;
        if (next < std::size(kHeadings) && lines[index] == kHeadings[next]) {
            EXPECT_EQ(lines[index - 1], kSeparatorLine) << "before heading " << next;
            ++next;
        }
    }
    EXPECT_EQ(next, std::size(kHeadings)) << "headings found in order";
    // One between each pair of sections, and one before the trademark note at the end.
    EXPECT_EQ(separators, static_cast<int>(std::size(kHeadings)));
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[lines.size() - 3], kSeparatorLine);
    EXPECT_EQ(lines[lines.size() - 2].substr(0, 4), "(*1)");

    // Valid Shift-JIS throughout, and exactly the text the program composes.
    const int length =
        MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    ASSERT_GT(length, 0);
    std::wstring text(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, bytes.data(), static_cast<int>(bytes.size()), text.data(), length);
    EXPECT_EQ(text, app::ReadmeText());
}

// The lines a user needs on today's systems: where Windows 11 hides Send To, how to
// open the Send To folder, which registry keys an uninstall removes, how to tell a
// Shift-JIS system, the key dialog's fields in the steps, what RECYCLER was, how names
// are stored and what a left-over ".vkpart" file is.
TEST_F(ReadmeTest, TellsHowToReachSendToAndWhatToRemove)
{
    const std::wstring text = app::ReadmeText();
    for (const wchar_t* line :
         {L"　　　Windows 11 では「送る」は、右クリックのメニューの「その他のオプションを確認」の中に\r\n"
          L"　　　あります。Shift キーを押しながら右クリックすると、すぐに表示されます。\r\n",
          L"「送る」フォルダは、エクスプローラーのアドレス欄に shell:sendto と入力すると開きます。\r\n",
          L"\".smk\" と \"SmokeFile\" のキー、および HKEY_CURRENT_USER\\Software\\Vornakel のキーを\r\n",
          L"「コントロール パネル」の「地域」→「管理」タブの「Unicode 対応ではないプログラムの言語」が\r\n",
          L"　　3.暗号化のときは、「暗号キー」と「確認用暗号キー」の両方に同じ暗号キーを入力します。\r\n",
          L"RECYCLER フォルダ（Windows XP までのごみ箱）", L"現在のユーザーだけに登録されます。",
          L"7.ファイル名は Shift-JIS で暗号ファイルに記録され、",
          L"9.書き出すファイルは、まず名前の後ろに \".vkpart\" を付けた一時ファイルとして作られ、\r\n"}) {
        EXPECT_NE(text.find(line), std::wstring::npos) << testing::PrintToString(std::wstring(line));
    }
}

// One word for each thing, as the dialogs and the result log name it: the folder that
// receives the output is the 保存フォルダ (the log's "保存フォルダ：" line), a container of
// all the files is 集約 (the check box's word), a name is 記録 in a container, and
// counts are written ひとつ.
TEST_F(ReadmeTest, UsesOneWordForEachThing)
{
    const std::wstring text = app::ReadmeText();
    for (const wchar_t* other : {L"保存先のフォルダ", L"保存先フォルダ", L"出力フォルダ", L"復元先", L"格納", L"一つ",
                                 L"1つ", L"にまとめた", L"まとめた暗号ファイル", L"まとめられる"}) {
        EXPECT_EQ(text.find(other), std::wstring::npos) << testing::PrintToString(std::wstring(other));
    }
    for (const wchar_t* line : {L"　　4.保存するファイル名、または保存フォルダを選びます。\r\n",
                                L"　　3.集約した暗号ファイルのときは、保存フォルダを選びます。\r\n",
                                L"5.集約した暗号ファイルを復号すると、"}) {
        EXPECT_NE(text.find(line), std::wstring::npos) << testing::PrintToString(std::wstring(line));
    }
}

// The key dialog's box for the sealed format: what it makes, its passphrase, that the
// choice carries over to the next run, and that older copies cannot open the result.
TEST_F(ReadmeTest, TellsOfTheSealedFormatsBox)
{
    const std::wstring text = app::ReadmeText();
    for (const wchar_t* line :
         {L"・暗号キーの入力画面で「新しい形式 (.smkx) で暗号化する（AES-256、改変を検出します）」に\r\n",
          L"暗号キーには８～６４文字の合言葉を入力します。", L"次に暗号化するときにも引き継がれます。",
          L"\".smkx\" の暗号ファイルを開くことは出来ません。"}) {
        EXPECT_NE(text.find(line), std::wstring::npos) << testing::PrintToString(std::wstring(line));
    }
}

TEST_F(ReadmeTest, RefusedCreateFailedOrShortWriteLeavesNoFileAndTheNextStartWritesIt)
{
    {
        // A program folder its user may not write to.
        os::FaultGuard guard;
        guard.Add(os::Fault::Fail(os::Op::Create, ERROR_ACCESS_DENIED).ForPath(L"Vornakel暗号復号について"));
        EXPECT_FALSE(m_app.WriteReadme());
        EXPECT_EQ(guard.TimesFired(0), 1);
        EXPECT_EQ(guard.Calls(os::Op::Write), 0);
        EXPECT_FALSE(ScratchFolder::Exists(m_path));
    }
    {
        os::FaultGuard guard;
        guard.Add(os::Fault::Short(os::Op::Write, 100).ForPath(L"Vornakel暗号復号"));
        EXPECT_FALSE(m_app.WriteReadme());
        EXPECT_EQ(guard.TimesFired(0), 1);
        EXPECT_FALSE(ScratchFolder::Exists(m_path));
    }
    {
        os::FaultGuard guard;
        guard.Add(os::Fault::Fail(os::Op::Write, ERROR_DISK_FULL));
        EXPECT_FALSE(m_app.WriteReadme());
        EXPECT_EQ(guard.TimesFired(0), 1);
        EXPECT_FALSE(ScratchFolder::Exists(m_path));
    }
    EXPECT_TRUE(m_app.WriteReadme());
    EXPECT_EQ(ScratchFolder::ReadFile(m_path), ShiftJis(app::ReadmeText()));
}

// Whether the read-me beside this test program existed when the first top-level
// window (the main frame) was being created.
std::wstring theWatchedReadme;
int theReadmeAtFirstWindow = -1;

LRESULT CALLBACK WatchFirstWindow(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_CREATEWND && theReadmeAtFirstWindow == -1 &&
        (reinterpret_cast<CBT_CREATEWNDW*>(lParam)->lpcs->style & WS_CHILD) == 0) {
        theReadmeAtFirstWindow = ScratchFolder::Exists(theWatchedReadme) ? 1 : 0;
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_F(ReadmeTest, StartWritesTheReadmeBeforeTheMainWindowExists)
{
    state::FreeJobState();
    ASSERT_TRUE(app::CreateJobState());
    app::FillPathsAndTexts();
    theWatchedReadme = theJobState->ReadmePath;
    state::FreeJobState();
    ASSERT_FALSE(theWatchedReadme.empty());
    DeleteFileW(theWatchedReadme.c_str());

    theReadmeAtFirstWindow = -1;
    HHOOK hook = SetWindowsHookExW(WH_CBT, &WatchFirstWindow, nullptr, GetCurrentThreadId());
    {
        CVornakelApp app;
        app.m_commandLine = L"vornakel.exe";
        EXPECT_TRUE(app.InitInstance());
        UnhookWindowsHookEx(hook);
    }
    DrainQuitMessage();
    EXPECT_EQ(theReadmeAtFirstWindow, 1) << "the read-me existed when the main window was created";
    EXPECT_EQ(ScratchFolder::ReadFile(theWatchedReadme), ShiftJis(app::ReadmeText()));
    DeleteFileW(theWatchedReadme.c_str());
}

TEST_F(ReadmeTest, ViewerShowsTheReadmeText)
{
    ASSERT_TRUE(m_app.WriteReadme());
    bool shown = false;
    EXPECT_EQ(ViewerText(&shown), app::ReadmeText());
    EXPECT_TRUE(shown);
}

// No read-me file (a folder that refused it), or one that cannot be read: the viewer
// shows the read-me as the program composes it, never an empty box.
TEST_F(ReadmeTest, ViewerShowsTheComposedReadmeForAReadmeFileItCannotRead)
{
    enum class Kind { NoPath, Missing, Folder, HeldOpen, TooLarge, FailingRead };
    struct Case {
        const char* what;
        Kind kind;
    };
    const Case cases[] = {
        {"no path: the program's path left no room for the name", Kind::NoPath},
        {"missing", Kind::Missing},
        {"a folder", Kind::Folder},
        {"held open by another program that shares nothing", Kind::HeldOpen},
        {"larger than any read-me", Kind::TooLarge},
        {"a read that fails", Kind::FailingRead},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder folder;
        const std::wstring path = folder / L"Vornakel暗号復号について.txt";
        wcscpy_s(theJobState->ReadmePath, path.c_str());
        HANDLE held = INVALID_HANDLE_VALUE;
        os::FaultGuard guard;
        switch (c.kind) {
        case Kind::NoPath:
            theJobState->ReadmePath[0] = L'\0';
            break;
        case Kind::Missing:
            break;
        case Kind::Folder:
            CreateDirectoryW(path.c_str(), nullptr);
            break;
        case Kind::HeldOpen:
            held = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
            ASSERT_NE(held, INVALID_HANDLE_VALUE);
            break;
        case Kind::TooLarge: {
            HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
            LARGE_INTEGER size{};
            size.QuadPart = app::kReadmeSizeLimit + 1;
            SetFilePointerEx(file, size, nullptr, FILE_BEGIN);
            SetEndOfFile(file);
            CloseHandle(file);
            break;
        }
        case Kind::FailingRead:
            WriteBytes(path, "text\r\n");
            guard.Add(os::Fault::Fail(os::Op::Read, ERROR_READ_FAULT));
            break;
        }
        bool shown = false;
        EXPECT_EQ(ViewerText(&shown), app::ReadmeText());
        EXPECT_TRUE(shown);
        if (c.kind == Kind::FailingRead) {
            EXPECT_EQ(guard.TimesFired(0), 1);
        }
        EXPECT_FALSE(app::ReadmeFileReadable(theJobState->ReadmePath));
        if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
    }
}

TEST_F(ReadmeTest, ViewerShowsBytesThatAreNotShiftJisWithoutHarm)
{
    struct Case {
        const char* what;
        std::string bytes;
        std::wstring starts;
    };
    const Case cases[] = {
        {"empty", std::string(), L""},
        {"stray bytes", std::string("abc\xff\xfe\xfd\x80\xa0 def\r\n", 13), L"abc"},
        {"lead byte without its trail at the end", std::string("abc\x81", 4), L"abc"},
        {"lead byte before a zero byte", std::string("abc\x82\x00xyz", 8), L"abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(m_path, c.bytes);
        bool shown = false;
        const std::wstring text = ViewerText(&shown);
        EXPECT_TRUE(shown);
        EXPECT_EQ(text.substr(0, c.starts.size()), c.starts);
        EXPECT_GE(text.size(), c.starts.size());
    }
}

}  // namespace
