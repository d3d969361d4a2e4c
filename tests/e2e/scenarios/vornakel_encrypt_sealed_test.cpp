// The sealed format from end to end, as a person uses it: the key dialog's box ticked,
// a passphrase typed in kana, a folder chosen; the container comes out as
// "memo.txt.smkx" in the sealed format with the full derivation count of new
// containers, and the next start offers the box ticked again. (The containers' content
// is read back by the Wine tests of the job, tests/win/encrypt/encrypt_sealed_test.cpp.)
#include <cstdint>
#include <cstring>

#include "encrypt_scenario_steps.h"

namespace e2e::scenario {
namespace {

constexpr wchar_t kChoicesKey[] = L"Software\\Vornakel";
constexpr wchar_t kSealedFormatValue[] = L"SealedFormat";
const std::wstring kPassphrase = L"ひみつの合言葉です";

// The box's remembered state is the user's, in the prefix every scenario shares: each
// scenario here starts and ends without one, so the others meet the box unticked.
class ForgetSealedChoice {
public:
    ForgetSealedChoice() { Forget(); }
    ~ForgetSealedChoice() { Forget(); }

private:
    static void Forget() { RegDeleteKeyValueW(HKEY_CURRENT_USER, kChoicesKey, kSealedFormatValue); }
};

DWORD RememberedChoice()
{
    DWORD value = 0xFFFFFFFF;
    DWORD bytes = sizeof value;
    RegGetValueW(HKEY_CURRENT_USER, kChoicesKey, kSealedFormatValue, RRF_RT_REG_DWORD, nullptr, &value, &bytes);
    return value;
}

TEST(EncryptSealedScenario, TickedBoxWritesASmkxContainerAndIsOfferedAgain)
{
    ForgetSealedChoice clean;
    MappedDrive drive = MappedDrive::Create();
    CreateFolders(drive.Path(L"DATA"));
    CreateFolders(drive.Path(L"OUT"));
    WriteNewFile(drive.Path(L"DATA\\memo.txt"), "memo");

    TargetProcess vornakel = StartVornakel({drive.Path(L"DATA\\memo.txt")});
    HWND dialog = WaitForDialog(vornakel, kKeyDialogCaption);
    ASSERT_TRUE(dialog) << WideToUtf8(DescribeWindows(vornakel.Id()));
    EXPECT_EQ(GetCheckState(Control(dialog, IDC_SEALED_CHECK)), BST_UNCHECKED);
    ClickToCheckState(Control(dialog, IDC_SEALED_CHECK), true);
    TypeText(Control(dialog, IDC_KEY_EDIT), kPassphrase);
    TypeText(Control(dialog, IDC_KEY_CONFIRM_EDIT), kPassphrase);
    ClickButton(dialog, IDOK);
    ASSERT_TRUE(WaitForWindowToClose(dialog)) << WideToUtf8(DescribeWindows(vornakel.Id()));
    HWND browser = WaitForFolderBrowser(vornakel);
    ASSERT_TRUE(browser) << WideToUtf8(DescribeWindows(vornakel.Id()));
    ChooseFolder(vornakel, browser, drive.Path(L"OUT"));
    HWND result = WaitForResultDialog(vornakel);
    ASSERT_TRUE(result) << WideToUtf8(DescribeWindows(vornakel.Id()));
    const std::vector<std::string> lines = SplitLines(ResultText(result));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "Success >>> memo.txt");
    CloseResultAndExpectExit(vornakel, result);

    EXPECT_EQ(NamesBelow(drive.Path(L"OUT")), std::vector<std::wstring>{L"memo.txt.smkx"});
    const std::string stored = ReadFileBytes(drive.Path(L"OUT\\memo.txt.smkx"));
    ASSERT_GE(stored.size(), 80u);
    EXPECT_EQ(stored.substr(0, 8), std::string("\x89VKX\r\n\x1A\n", 8));
    uint32_t iterations = 0;
    std::memcpy(&iterations, stored.data() + 12, sizeof iterations);
    EXPECT_EQ(iterations, 600000u) << "a real run derives with the count of new containers";
    EXPECT_EQ(RememberedChoice(), 1u);

    TargetProcess again = StartVornakel({drive.Path(L"DATA\\memo.txt")});
    HWND second = WaitForDialog(again, kKeyDialogCaption);
    ASSERT_TRUE(second) << WideToUtf8(DescribeWindows(again.Id()));
    EXPECT_EQ(GetCheckState(Control(second, IDC_SEALED_CHECK)), BST_CHECKED);
    ClickButton(second, IDCANCEL);
    HWND secondResult = WaitForResultDialog(again);
    ASSERT_TRUE(secondResult) << WideToUtf8(DescribeWindows(again.Id()));
    CloseResultAndExpectExit(again, secondResult);
}

}  // namespace
}  // namespace e2e::scenario
