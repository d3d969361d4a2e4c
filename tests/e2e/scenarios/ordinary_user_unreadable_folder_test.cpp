// A folder below the sent folder that the account may not list (as another account's
// folder on Windows): the encryption stores everything else, and its result names
// the folder with the system's reason, so it never reads as complete.
#include "ordinary_user_steps.h"

#include <algorithm>

namespace e2e::scenario {
namespace {

// The system's text for `code`, as the program's result lines carry it.
std::string SystemText(DWORD code)
{
    wchar_t text[1024] = {};
    FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
                   MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), text, 1024, nullptr);
    std::wstring trimmed(text);
    while (!trimmed.empty() && (trimmed.back() == L'\n' || trimmed.back() == L'\r')) trimmed.pop_back();
    return WideToUtf8(trimmed);
}

TEST_F(OrdinaryUserScenario, FolderTheUserCannotListIsNamedInTheResult)
{
    const std::wstring closed = m_tree.sentFolder + L"\\閉じたフォルダ";
    CreateFolders(closed);
    WriteNewFile(closed + L"\\中身.txt", "never listed");
    const std::wstring out = m_drive.Path(L"work\\out");
    CreateFolders(out);
    const UnlistableFolder unlistable(closed);

    TargetProcess vornakel = StartVornakel({m_tree.sentFolder});
    EnterKey(vornakel, kScenarioKey, false);
    HWND browser = WaitForFolderBrowser(vornakel);
    ASSERT_TRUE(browser) << WideToUtf8(DescribeWindows(vornakel.Id()));
    ChooseFolder(vornakel, browser, out);
    HWND result = WaitForResultUnlessRefused(vornakel);
    ASSERT_TRUE(result);
    const std::string text = ResultText(result);
    const std::vector<std::string> lines = SplitLines(text);
    CloseResultAndExpectExit(vornakel, result);

    const std::string expected =
        "Error：" + SystemText(ERROR_ACCESS_DENIED) +
        "フォルダの内容を読み取れないため、暗号化されていないファイルがある可能性があります。---> " +
        WideToUtf8(closed);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), expected), 1) << text;
    // Everything else of the tree was stored.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) { return line.rfind("Success >>> ", 0) == 0; }),
              static_cast<std::ptrdiff_t>(m_tree.files.size()))
        << text;
    for (const SourceFile& file : m_tree.files) {
        EXPECT_TRUE(FileExists(out + L"\\proj\\" + file.relative + L".smk")) << WideToUtf8(file.relative);
    }
}

}  // namespace
}  // namespace e2e::scenario
