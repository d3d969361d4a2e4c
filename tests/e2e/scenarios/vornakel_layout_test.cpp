// Every kind of window the program shows, as it shows it on this screen: each text in
// full, no control on top of another, every control inside its dialog and the dialog
// inside the work area. The usual run checks this at 96 dots per inch; the test
// e2e_high_dpi runs it again at 144 (150 %), where fonts and dialogs grow and anything
// drawn in fixed pixels would not. A picture of each window lands in the picture folder
// (layout_*.png).
#include "decrypt_scenario_steps.h"
#include "shell_scenario_steps.h"

namespace e2e::scenario {
namespace {

std::string SizeText(const RECT& r)
{
    return std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top);
}

// The size of the dialog's OK button (Cancel where it has none) as shown, and as its
// template gives it in the base units of `font`; the two agree when `font` is the one
// the dialog uses.
struct ButtonSizes {
    std::string shown;
    std::string fromFont;
};

ButtonSizes ButtonSizesFor(HWND dialog, const DialogTemplate& found, const ScreenFont& font)
{
    for (const int id : {IDOK, IDCANCEL}) {
        for (const TemplateControl& control : found.controls) {
            if (control.id != id) continue;
            RECT shown{};
            GetWindowRect(Control(dialog, id), &shown);
            return {SizeText(shown), SizeText(DialogUnitsToPixels(control.dialogUnits, font.BaseUnits()))};
        }
    }
    return {};
}

void ExpectFaultless(HWND window, HFONT font, const std::wstring& pictureName)
{
    SaveWindowPicture(window, PicturePath(pictureName));
    for (const std::string& fault : LayoutFaults(window, font)) ADD_FAILURE() << fault;
}

// A dialog made from template `templateId` of the program, checked and pictured.
void ExpectDialogLaidOut(HWND dialog, int templateId, const std::wstring& pictureName)
{
    SCOPED_TRACE(WideToUtf8(pictureName));
    ASSERT_TRUE(dialog);
    const std::optional<DialogTemplate> found = ReadDialogTemplate(VornakelExe(), templateId);
    ASSERT_TRUE(found) << "no dialog " << templateId << " in the program";
    const ScreenFont font = MakeDialogFont(found->font);
    ASSERT_TRUE(font.Get());
    // Without this, a font made wrongly would let the text checks pass or fail for the
    // wrong reason.
    const ButtonSizes sizes = ButtonSizesFor(dialog, *found, font);
    ASSERT_FALSE(sizes.shown.empty()) << "the template has neither OK nor Cancel";
    EXPECT_EQ(sizes.shown, sizes.fromFont) << "the dialog's font is not the one made again";
    ExpectFaultless(dialog, font.Get(), pictureName);
}

void ExpectMessageBoxLaidOut(HWND box, const std::wstring& pictureName)
{
    SCOPED_TRACE(WideToUtf8(pictureName));
    ASSERT_TRUE(box);
    const ScreenFont font = MakeMessageBoxFont();
    ExpectFaultless(box, font.Get(), pictureName);
}

// vornakel.exe started with one small file, DATA\memo.txt on `drive`.
TargetProcess StartWithOneFile(const MappedDrive& drive)
{
    CreateFolders(drive.Path(L"DATA"));
    WriteNewFile(drive.Path(L"DATA\\memo.txt"), "memo");
    return StartVornakel({drive.Path(L"DATA\\memo.txt")});
}

// The result dialog comes, and OK in it ends the run with exit code 0.
void ExpectRunEndsThroughResult(TargetProcess& vornakel)
{
    HWND result = WaitForResultDialog(vornakel);
    ASSERT_TRUE(result) << WideToUtf8(DescribeWindows(vornakel.Id()));
    CloseResultAndExpectExit(vornakel, result);
}

TEST(LayoutScenario, TheCheckSeesATextThatDoesNotFit)
{
    // The checks can fail: measured with a font twice as large, the key dialog's note no
    // longer fits, and its OK button is not the size that font's base units give.
    MappedDrive drive = MappedDrive::Create();
    TargetProcess vornakel = StartWithOneFile(drive);
    HWND dialog = WaitForDialog(vornakel, kKeyDialogCaption);
    ASSERT_TRUE(dialog) << WideToUtf8(DescribeWindows(vornakel.Id()));

    const std::optional<DialogTemplate> found = ReadDialogTemplate(VornakelExe(), IDD_ENCRYPT_KEY);
    ASSERT_TRUE(found);
    const ScreenFont font = MakeDialogFont(found->font);
    EXPECT_EQ(TextOverflow(Control(dialog, IDC_KEY_NOTE_1), font.Get()), 0);
    TemplateFont doubled = found->font;
    doubled.pointSize *= 2;
    const ScreenFont large = MakeDialogFont(doubled);
    EXPECT_GT(TextOverflow(Control(dialog, IDC_KEY_NOTE_1), large.Get()), 0);
    EXPECT_FALSE(LayoutFaults(dialog, large.Get()).empty());
    EXPECT_TRUE(LayoutFaults(dialog, font.Get()).empty());
    const ButtonSizes right = ButtonSizesFor(dialog, *found, font);
    EXPECT_EQ(right.shown, right.fromFont);
    const ButtonSizes wrong = ButtonSizesFor(dialog, *found, large);
    EXPECT_NE(wrong.shown, wrong.fromFont);

    ClickButton(dialog, IDCANCEL);
    ExpectRunEndsThroughResult(vornakel);
}

TEST(LayoutScenario, KeyDialogRefusalAndResult)
{
    MappedDrive drive = MappedDrive::Create();
    TargetProcess vornakel = StartWithOneFile(drive);
    HWND dialog = WaitForDialog(vornakel, kKeyDialogCaption);
    ASSERT_TRUE(dialog) << WideToUtf8(DescribeWindows(vornakel.Id()));
    ExpectDialogLaidOut(dialog, IDD_ENCRYPT_KEY, L"layout_encrypt_key.png");

    ClickButton(dialog, IDOK);  // no key typed: refused with a warning
    HWND box = WaitForMessageBox(vornakel, L"Vornakel");
    ASSERT_TRUE(box) << WideToUtf8(DescribeWindows(vornakel.Id()));
    ExpectMessageBoxLaidOut(box, L"layout_key_refused.png");
    AnswerMessageBox(box, IDOK);
    ASSERT_TRUE(WaitForWindowToClose(box));

    ClickButton(dialog, IDCANCEL);
    HWND result = WaitForResultDialog(vornakel);
    ExpectDialogLaidOut(result, IDD_RESULT, L"layout_result.png");
    CloseResultAndExpectExit(vornakel, result);
}

// The key dialog as a person sees it with the sealed format's box ticked: its note
// gives the passphrase's rules, and a passphrase typed in kana fills both edits. Cancel
// leaves the box's choice as it was (only an OK remembers it).
TEST(LayoutScenario, KeyDialogWithTheSealedFormatTicked)
{
    MappedDrive drive = MappedDrive::Create();
    TargetProcess vornakel = StartWithOneFile(drive);
    HWND dialog = WaitForDialog(vornakel, kKeyDialogCaption);
    ASSERT_TRUE(dialog) << WideToUtf8(DescribeWindows(vornakel.Id()));
    HWND sealedBox = Control(dialog, IDC_SEALED_CHECK);
    ASSERT_TRUE(sealedBox);
    EXPECT_EQ(GetCheckState(sealedBox), BST_UNCHECKED);
    ClickToCheckState(sealedBox, true);
    EXPECT_EQ(GetControlText(dialog, IDC_KEY_NOTE_1), L"①８～６４文字を入力してください（全角も可）。");
    TypeText(Control(dialog, IDC_KEY_EDIT), L"ひみつの合言葉です");
    TypeText(Control(dialog, IDC_KEY_CONFIRM_EDIT), L"ひみつの合言葉です");
    EXPECT_EQ(SendMessageWithLimit(Control(dialog, IDC_KEY_EDIT), WM_GETTEXTLENGTH, 0, 0), 9);
    ExpectDialogLaidOut(dialog, IDD_ENCRYPT_KEY, L"layout_encrypt_key_sealed.png");

    ClickButton(dialog, IDCANCEL);
    ExpectRunEndsThroughResult(vornakel);
}

TEST(LayoutScenario, ProgressAndCancelQuestion)
{
    MappedDrive drive = MappedDrive::Create();
    const std::wstring folder = drive.Path(L"DATA\\見積書 第三版 株式会社サンプル 御中");
    CreateFolders(folder);
    CreateFolders(drive.Path(L"OUT"));
    const std::wstring first = folder + L"\\最初の小さなファイル.txt";
    const std::wstring last = folder + L"\\とても長い名前の大きなファイル 最終確認済み.bin";
    WriteNewFile(first, "first\r\n");
    WriteNewFile(last, BigContent(kLongFileBytes));

    // Given in this order, the long file is the last one: Cancel lands while it is written.
    TargetProcess vornakel = StartVornakel({first, last});
    EnterKey(vornakel, kScenarioKey, false);
    HWND browser = WaitForFolderBrowser(vornakel);
    ASSERT_TRUE(browser) << WideToUtf8(DescribeWindows(vornakel.Id()));
    ChooseFolder(vornakel, browser, drive.Path(L"OUT"));

    HWND progress = WaitForDialog(vornakel, L"暗号処理中... [ 2 / 2 ]");
    ASSERT_TRUE(progress) << WideToUtf8(DescribeWindows(vornakel.Id()));
    ClickButton(progress, IDCANCEL);
    // The question holds the run, so the progress dialog stands still for its check.
    HWND question = WaitForMessageBox(vornakel, L"Vornakel");
    ASSERT_TRUE(question) << WideToUtf8(DescribeWindows(vornakel.Id()));
    ExpectDialogLaidOut(progress, IDD_PROGRESS, L"layout_progress.png");
    ExpectMessageBoxLaidOut(question, L"layout_cancel_question.png");
    AnswerMessageBox(question, IDYES);

    ExpectRunEndsThroughResult(vornakel);
}

TEST(LayoutScenario, DecryptionKeyDialog)
{
    MappedDrive drive = MappedDrive::Create();
    const std::wstring folder = drive.Path(L"DATA\\プロジェクト\\2024年度\\報告書\\とても長いフォルダの名前");
    CreateFolders(folder);
    WriteNewFile(folder + L"\\報告書.txt", "report\r\n");
    const std::wstring container = folder + L"\\最終版 株式会社サンプル 御中.smk";
    EncryptGathered(folder + L"\\報告書.txt", container);

    TargetProcess vornakel = StartVornakel({container});
    HWND dialog = WaitForDecryptKeyDialog(vornakel);
    ASSERT_TRUE(dialog) << WideToUtf8(DescribeWindows(vornakel.Id()));
    ExpectDialogLaidOut(dialog, IDD_DECRYPT_KEY, L"layout_decrypt_key.png");
    ClickButton(dialog, IDCANCEL);
    ExpectRunEndsThroughResult(vornakel);
}

TEST(LayoutScenario, WelcomeReadmeViewerAndAboutBox)
{
    MappedDrive drive = MappedDrive::Create();
    const std::wstring program = CopyProgramTo(drive.Path(L"ツール"));
    TargetProcess vornakel = TargetProcess::Start(program, {});
    HWND welcome = WaitForDialog(vornakel, kWelcomeCaption);
    ASSERT_TRUE(welcome) << WideToUtf8(DescribeWindows(vornakel.Id()));
    ExpectDialogLaidOut(welcome, IDD_WELCOME, L"layout_welcome.png");

    PressKey(welcome, VK_RETURN);
    HWND viewer = WaitForDialog(vornakel, kReadmeViewerCaption);
    ExpectDialogLaidOut(viewer, IDD_README, L"layout_readme_viewer.png");
    ClickButton(viewer, IDOK);
    ASSERT_TRUE(WaitForWindowToClose(viewer));

    HWND about = OpenAboutBox(vornakel);
    ExpectDialogLaidOut(about, IDD_ABOUTBOX, L"layout_about.png");
    ClickButton(about, IDOK);
    ASSERT_TRUE(WaitForWindowToClose(about));

    PressKey(welcome, VK_ESCAPE);
    ExpectRunEndsWithExitCodeZero(vornakel);
}

}  // namespace
}  // namespace e2e::scenario
