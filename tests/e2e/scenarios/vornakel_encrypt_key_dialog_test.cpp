// The rules of the encryption-key dialog, worked through the real dialog of
// vornakel.exe: each refused key shows its warning and leaves the dialog open, paste
// and a 17th character never reach the edits, and Cancel ends the run with the cancel
// line and no container.
#include "encrypt_scenario_steps.h"

namespace e2e::scenario {
namespace {

struct RefusedKey {
    const wchar_t* key;
    const wchar_t* confirmation;
    const char* message;
};

// In the order a person meets them: each case leaves the dialog as the next expects.
const RefusedKey kRefusedKeys[] = {
    {L"", L"", "暗号キーを入力してください。"},
    {L"abc", L"", "暗号キーは４～１６文字入力してください。"},
    {L"abcd", L"", "確認用暗号キーを入力してください。"},
    {L"abcd", L"abce", "確認用暗号キーをもう一度入力してください。"},
    {L"abcd", L"abcde", "確認用暗号キーをもう一度入力してください。"},
    // Code page 932 has neither character: both keys would be stored as "ab?cd".
    {L"ab\U0001F600cd", L"ab\U0001F601cd",
     "暗号キーに使用できない文字が含まれています。\n半角英数字で入力してください。"},
};

struct SentFile {
    MappedDrive drive = MappedDrive::Create();
    std::wstring path = drive.Path(L"DATA\\メモ.txt");
    SentFile()
    {
        CreateFolders(drive.Path(L"DATA"));
        WriteNewFile(path, "key dialog scenario\r\n");
    }
};

HWND WaitForKeyDialog(const TargetProcess& vornakel)
{
    return WaitForDialog(vornakel, kKeyDialogCaption);
}

void ReplaceEditText(HWND dialog, int id, const wchar_t* text)
{
    SetControlText(dialog, id, L"");
    TypeText(Control(dialog, id), text);
}

// Cancel in the key dialog: the result dialog holds only the cancel line, the run
// ends with 0, and no container was written beside the sent file.
void CancelAndExpectCancelLine(TargetProcess& vornakel, HWND keyDialog, const SentFile& sent)
{
    ClickButton(keyDialog, IDCANCEL);
    HWND result = WaitForResultDialog(vornakel);
    ASSERT_TRUE(result) << WideToUtf8(DescribeWindows(vornakel.Id()));
    EXPECT_EQ(SplitLines(ResultText(result)), std::vector<std::string>{kCancelLine});
    CloseResultAndExpectExit(vornakel, result);
    EXPECT_FALSE(FileExists(sent.drive.Path(L"DATA\\メモ.smk")));
    EXPECT_FALSE(FileExists(sent.drive.Path(L"DATA\\メモ.txt.smk")));
}

TEST(EncryptKeyDialogScenario, RefusedKeysWarnAndKeepTheDialogOpen)
{
    const SentFile sent;
    TargetProcess vornakel = StartVornakel({sent.path});
    HWND dialog = WaitForKeyDialog(vornakel);
    ASSERT_TRUE(dialog) << WideToUtf8(DescribeWindows(vornakel.Id()));

    bool pictured = false;
    for (const RefusedKey& refused : kRefusedKeys) {
        SCOPED_TRACE(WideToUtf8(refused.key) + " / " + WideToUtf8(refused.confirmation));
        ReplaceEditText(dialog, IDC_KEY_EDIT, refused.key);
        ReplaceEditText(dialog, IDC_KEY_CONFIRM_EDIT, refused.confirmation);
        ClickButton(dialog, IDOK);
        HWND box = WaitForMessageBox(vornakel, L"Vornakel");
        ASSERT_TRUE(box) << WideToUtf8(DescribeWindows(vornakel.Id()));
        EXPECT_EQ(WideToUtf8(MessageBoxText(box)), refused.message);
        EXPECT_EQ(IdentifyMessageBoxIcon(box), MessageBoxIcon::Warning);
        EXPECT_TRUE(HasButton(box, IDOK));
        if (!pictured) {
            SaveWindowPicture(box, PicturePath(L"encrypt_key_empty_warning.png"));
            pictured = true;
        }
        AnswerMessageBox(box, IDOK);
        ASSERT_TRUE(WaitForWindowToClose(box));
        EXPECT_TRUE(IsWindow(dialog) && IsVisible(dialog)) << "the key dialog closed after a refused key";
    }
    CancelAndExpectCancelLine(vornakel, dialog, sent);
}

TEST(EncryptKeyDialogScenario, PasteAndASeventeenthCharacterNeverReachTheEdits)
{
    const SentFile sent;
    TargetProcess vornakel = StartVornakel({sent.path});
    HWND dialog = WaitForKeyDialog(vornakel);
    ASSERT_TRUE(dialog) << WideToUtf8(DescribeWindows(vornakel.Id()));

    for (int id : {IDC_KEY_EDIT, IDC_KEY_CONFIRM_EDIT}) {
        SCOPED_TRACE(id);
        HWND edit = Control(dialog, id);
        ASSERT_TRUE(SetClipboardText(L"pasted12"));
        // The edit takes the focus first: that is when the dialog puts its guard on.
        SendMessageWithLimit(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(edit), TRUE);
        SendCtrlV(edit);
        SendPaste(edit);
        EXPECT_EQ(WideToUtf8(GetText(edit)), "");
        // With typed text and room for the clipboard's eight characters.
        TypeText(edit, L"abc");
        SendCtrlV(edit);
        SendPaste(edit);
        EXPECT_EQ(WideToUtf8(GetText(edit)), "abc");
        TypeText(edit, L"defghijklmnopq");
        EXPECT_EQ(WideToUtf8(GetText(edit)), "abcdefghijklmnop");
    }
    CancelAndExpectCancelLine(vornakel, dialog, sent);
}

}  // namespace
}  // namespace e2e::scenario
