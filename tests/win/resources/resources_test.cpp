// The compiled resource script, read back through the real Windows services:
// every dialog template (its bytes and the dialog the dialog manager builds from
// it), the menu, accelerators and strings of the main frame, the toolbar data and
// bitmap, the icon, the busy animation, the manifest and the version block.
// The test program links the same resource object as vornakel.exe.
#include <windows.h>
#include <commctrl.h>
#include <shlwapi.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "avi_reader.h"
#include "dialog_template_reader.h"
#include "resources/resource_ids.h"
#include "ui_test_helpers.h"

namespace {

using test_support::AviClip;
using test_support::DialogTemplate;
using test_support::ItemTemplate;
using test_support::ReadAt;
using test_support::ReadChunks;
using test_support::ReadDialogTemplate;
using test_support::ResourceBytes;
using test_support::RiffChunk;

// Main header flag of the AVI file format: the file has an idx1 chunk (vfw.h would
// bring the whole video API).
constexpr DWORD kAviHasIndex = 0x10;

// GetModuleHandleW(nullptr) gives the executable image itself, so every string, menu, dialog and
// bitmap below is loaded from this test program's own resources and not from any DLL.
HINSTANCE ResourceModule()
{
    return GetModuleHandleW(nullptr);
}

void InitControlClasses()
{
    // The dialog templates name ANIMATE_CLASSW and PROGRESS_CLASSW, and those classes have to be
    // registered before CreateDialogParamW builds them, or the dialog is not created. The
    // DialogTemplates suite calls this once, and each test that builds a dialog outside that suite
    // calls it again.
    INITCOMMONCONTROLSEX init{sizeof(init), ICC_ANIMATE_CLASS | ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES};
    ASSERT_TRUE(InitCommonControlsEx(&init));
}

// ---------------------------------------------------------------------------
// Expected dialogs.

struct StyleCheck {
    // A check passes when style & mask equals value. Set(WS_TABSTOP) gives mask = value =
    // WS_TABSTOP. Clear(WS_VISIBLE) gives mask WS_VISIBLE and value 0.
    DWORD mask;
    DWORD value;
};
constexpr StyleCheck Set(DWORD bits)
{
    return {bits, bits};
}
constexpr StyleCheck Clear(DWORD bits)
{
    return {bits, 0};
}
// A whole-field check is needed for zero-valued kinds. BS_PUSHBUTTON and SS_LEFT are 0, so
// Set(BS_PUSHBUTTON) would pass for any style. Field(BS_TYPEMASK, BS_PUSHBUTTON) instead demands
// that the whole type field be 0.
constexpr StyleCheck Field(DWORD mask, DWORD value)
{
    return {mask, value};
}

// Example: for style 0x50010001 (WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON), style &
// BS_TYPEMASK is 1, which equals BS_DEFPUSHBUTTON, so the check passes.
constexpr StyleCheck kDefaultButton = Field(BS_TYPEMASK, BS_DEFPUSHBUTTON);
constexpr StyleCheck kPushButton = Field(BS_TYPEMASK, BS_PUSHBUTTON);
constexpr StyleCheck kCheckBox = Field(BS_TYPEMASK, BS_AUTOCHECKBOX);
constexpr StyleCheck kLeftText = Field(SS_TYPEMASK, SS_LEFT);
// All four bits must be present. Every other bit is left free, so the edit cases add
// Clear(ES_MULTILINE) on their own.
constexpr StyleCheck kPasswordEdit = Set(ES_PASSWORD | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP);

// One expected control, in the order the template lists it. dlu keeps width and height in right
// and bottom, the same way the template reader's items do, so the two are compared field by field.
struct ControlCase {
    int id;
    const wchar_t* className;
    const wchar_t* text;  // nullptr: the control shows a resource (an icon)
    RECT dlu;             // left, top, width, height
    std::vector<StyleCheck> styles;
    // Defaults to shown. The cases set it to false for the buttons a template keeps hidden, such
    // as the unused cancel buttons.
    bool visible = true;
};

// styles is checked against the dialog's own style. controls must follow the template's item
// order, because both tests pair the expected control at index i with the i-th template item or
// the i-th child window.
struct DialogCase {
    const char* name;
    int id;
    const wchar_t* caption;
    const wchar_t* face;
    int pointSize;
    int width;
    int height;
    std::vector<StyleCheck> styles;
    std::vector<ControlCase> controls;
};

constexpr const wchar_t* kJapaneseFace = L"ＭＳ Ｐゴシック";
constexpr const wchar_t* kShellFace = L"MS Shell Dlg";
// WS_VISIBLE is left out here on purpose, and each case states it separately. Only Progress
// expects it set; every other dialog is checked with Clear(WS_VISIBLE).
constexpr DWORD kModalBox = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;

// The function-local static is built once and returned by reference. ValuesIn copies the
// parameters from this stable vector, and the name generator reads each case's name.
const std::vector<DialogCase>& DialogCases()
{
    static const std::vector<DialogCase> cases = {
        {"About",
         IDD_ABOUTBOX,
         L"バージョン情報",
         kJapaneseFace,
         9,
         235,
         55,
         {Set(kModalBox), Clear(WS_VISIBLE)},
         {
             {IDC_STATIC, L"Static", nullptr, {11, 17, 20, 20}, {Field(SS_TYPEMASK, SS_ICON)}},
             // Wider than 96 units, so that "1.03" is not wrapped out of sight.
             {IDC_STATIC,
              L"Static",
              L"Vornakel 暗号復号 Version 1.03",
              {69, 10, 104, 8},
              {kLeftText, Set(SS_NOPREFIX)}},
             {IDOK, L"Button", L"OK", {178, 7, 50, 14}, {kDefaultButton, Set(WS_TABSTOP)}},
         }},
        {"Progress",
         IDD_PROGRESS,
         L"処理中．．．",
         kJapaneseFace,
         9,
         171,
         101,
         {Set(kModalBox | WS_VISIBLE)},
         {
             {IDCANCEL, L"Button", L"ｷｬﾝｾﾙ", {61, 80, 50, 14}, {kDefaultButton, Set(WS_TABSTOP)}},
             {IDC_PROGRESS_BAR, PROGRESS_CLASSW, L"", {7, 60, 157, 13}, {Set(WS_BORDER)}},
             {IDC_PROGRESS_PERCENT, L"Static", L" 0 %", {76, 49, 18, 8}, {kLeftText}},
             {IDC_PROGRESS_LINE1,
              L"Static",
              L"Static",
              {7, 7, 157, 8},
              {Field(SS_ELLIPSISMASK, SS_PATHELLIPSIS), Set(SS_NOPREFIX)}},
             {IDC_PROGRESS_LINE2,
              L"Static",
              L"Static",
              {7, 21, 157, 8},
              {Field(SS_ELLIPSISMASK, SS_WORDELLIPSIS), Set(SS_NOPREFIX)}},
             {IDC_PROGRESS_LINE3, L"Static", L"Static", {7, 35, 157, 8}, {kLeftText}},
             {IDC_PROGRESS_LINE4, L"Static", L"Static", {7, 79, 70, 8}, {kLeftText}, false},
         }},
        {"EncryptKey",
         IDD_ENCRYPT_KEY,
         L"暗号キーの入力",
         kJapaneseFace,
         9,
         155,
         145,
         {Set(kModalBox), Clear(WS_VISIBLE)},
         {
             {IDC_KEY_NOTE_TITLE, L"Static", L"【暗号キーについて】", {7, 7, 141, 8}, {kLeftText}},
             {IDC_KEY_NOTE_1,
              L"Static",
              L"①４～１６文字の半角英数字を入力してください。",
              {7, 17, 141, 8},
              {kLeftText}},
             {IDC_KEY_NOTE_2, L"Static", L"②第三者に推測されにくいものにしてください。", {7, 27, 141, 8}, {kLeftText}},
             {IDC_KEY_NOTE_3, L"Static", L"③忘れてしまうと復号することが出来ません。", {7, 37, 141, 8}, {kLeftText}},
             {IDC_KEY_LABEL, L"Static", L"暗号キー", {38, 52, 28, 8}, {kLeftText}},
             {IDC_KEY_EDIT, L"Edit", L"", {67, 49, 68, 14}, {kPasswordEdit, Clear(ES_MULTILINE)}},
             {IDC_KEY_CONFIRM_LABEL, L"Static", L"確認用暗号キー", {17, 71, 49, 8}, {kLeftText}},
             {IDC_KEY_CONFIRM_EDIT, L"Edit", L"", {67, 68, 68, 14}, {kPasswordEdit, Clear(ES_MULTILINE)}},
             {IDC_GATHER_CHECK,
              L"Button",
              L"暗号化したファイルをひとつのファイルに集約",
              {7, 87, 146, 10},
              {kCheckBox, Set(BS_MULTILINE | WS_TABSTOP)}},
             {IDC_SEALED_CHECK,
              L"Button",
              L"新しい形式 (.smkx) で暗号化する（AES-256、改変を検出します）",
              {7, 100, 141, 20},
              {kCheckBox, Set(BS_MULTILINE | BS_TOP | WS_TABSTOP)}},
             {IDOK, L"Button", L"OK", {18, 124, 50, 14}, {kDefaultButton, Set(WS_TABSTOP)}},
             {IDCANCEL, L"Button", L"ｷｬﾝｾﾙ", {85, 124, 50, 14}, {kPushButton, Set(WS_TABSTOP)}},
         }},
        {"DecryptKey",
         IDD_DECRYPT_KEY,
         L"復号キーの入力",
         kJapaneseFace,
         9,
         207,
         87,
         {Set(kModalBox), Clear(WS_VISIBLE)},
         {
             // As wide as the path line: the prompt of a sealed container is longer.
             {IDC_KEY2_PROMPT, L"Static", L"復号キーを入力してください。", {7, 20, 193, 8}, {kLeftText}},
             {IDC_KEY2_EDIT, L"Edit", L"", {7, 33, 109, 14}, {kPasswordEdit, Clear(ES_MULTILINE)}},
             {IDC_KEY2_SAME_KEY_CHECK,
              L"Button",
              L"全ファイルに同じ復号キーを使用する",
              {7, 51, 124, 10},
              {kCheckBox, Set(WS_TABSTOP)}},
             {IDOK, L"Button", L"OK", {47, 66, 50, 14}, {kDefaultButton, Set(WS_TABSTOP)}},
             {IDCANCEL, L"Button", L"ｷｬﾝｾﾙ", {110, 66, 50, 14}, {kPushButton, Set(WS_TABSTOP)}},
             {IDC_KEY2_TARGET,
              L"Static",
              L"スタティック",
              {7, 7, 193, 8},
              {Field(SS_ELLIPSISMASK, SS_PATHELLIPSIS), Set(SS_NOPREFIX)}},
         }},
        {"Result",
         IDD_RESULT,
         L"Vornakel 暗号復号 処理結果",
         kJapaneseFace,
         9,
         309,
         183,
         {Set(kModalBox), Clear(WS_VISIBLE)},
         {
             {IDOK, L"Button", L"OK", {129, 162, 50, 14}, {kDefaultButton, Set(WS_TABSTOP)}},
             {IDCANCEL, L"Button", L"ｷｬﾝｾﾙ", {7, 162, 50, 14}, {kPushButton}, false},
             {IDC_RESULT_TEXT,
              L"Edit",
              L"",
              {7, 7, 295, 145},
              {Set(ES_MULTILINE | ES_READONLY | ES_WANTRETURN | WS_VSCROLL | WS_BORDER | WS_TABSTOP),
               Clear(WS_HSCROLL | ES_PASSWORD)}},
         }},
        {"Search",
         IDD_SEARCH,
         L"",
         kShellFace,
         8,
         146,
         47,
         {Set(WS_POPUP | WS_SYSMENU | DS_MODALFRAME), Clear(WS_VISIBLE | WS_CAPTION)},
         {
             {IDOK, L"Button", L"OK", {66, 7, 50, 14}, {kPushButton}, false},
             {IDCANCEL, L"Button", L"キャンセル", {88, 7, 50, 14}, {kPushButton}, false},
             {IDC_SEARCH_ANIMATION,
              ANIMATE_CLASSW,
              L"",
              {7, 7, 39, 33},
              {Set(ACS_CENTER | ACS_TRANSPARENT | ACS_AUTOPLAY | WS_TABSTOP), Clear(ACS_TIMER)}},
             {IDC_SEARCH_STATUS, L"Static", L"スタティック", {66, 16, 72, 16}, {kLeftText, Set(SS_CENTERIMAGE)}},
         }},
        {"Welcome",
         IDD_WELCOME,
         L"ようこそ",
         kShellFace,
         8,
         197,
         131,
         {Set(WS_POPUP | WS_CAPTION | DS_MODALFRAME), Clear(WS_SYSMENU | WS_VISIBLE)},
         {
             {IDC_WELCOME_THANKS,
              L"Static",
              L"Vornakel 暗号復号をご利用いただきありがとうございます。",
              {7, 7, 183, 8},
              {kLeftText}},
             {IDC_WELCOME_README,
              L"Button",
              L"「Vornakel 暗号復号について」を読む",
              {7, 19, 183, 14},
              {kDefaultButton, Set(WS_TABSTOP)}},
             {IDC_WELCOME_NOTE, L"Static", L"スタティック", {7, 37, 183, 27}, {kLeftText}},
             {IDC_WELCOME_SEND_TO,
              L"Static",
              L"Windows 11 では、Shift キーを押しながら右クリックするか、右クリックのメニューの"
              L"「その他のオプションを確認」を選ぶと「送る」が表示されます。",
              {7, 68, 183, 24},
              {kLeftText}},
             {IDC_WELCOME_SHORTCUT,
              L"Button",
              L"デスクトップにショートカットを作成します。",
              {7, 96, 141, 10},
              {kCheckBox, Set(WS_TABSTOP)}},
             {IDOK, L"Button", L"OK", {73, 110, 50, 14}, {kPushButton, Set(WS_TABSTOP)}},
             {IDCANCEL, L"Button", L"キャンセル", {139, 105, 50, 14}, {kPushButton}, false},
         }},
        {"Readme",
         IDD_README,
         L"Vornakel 暗号復号について",
         kShellFace,
         8,
         601,
         366,
         {Set(kModalBox), Clear(WS_VISIBLE)},
         {
             {IDOK, L"Button", L"OK", {275, 345, 50, 14}, {kDefaultButton, Set(WS_TABSTOP)}},
             {IDCANCEL, L"Button", L"キャンセル", {544, 345, 50, 14}, {kPushButton}, false},
             {IDC_README_TEXT,
              L"Edit",
              L"",
              {7, 7, 587, 331},
              {Set(ES_MULTILINE | ES_READONLY | ES_AUTOHSCROLL | WS_BORDER | WS_VSCROLL | WS_HSCROLL),
               Clear(ES_PASSWORD)}},
         }},
    };
    // The same vector serves both the template-byte test and the built-dialog test through the one
    // instantiation below.
    return cases;
}

// Every check in the list is applied, and each failure prints the whole style and the mask in hex,
// so one wrong bit shows which field differs.
void ExpectStyles(DWORD style, const std::vector<StyleCheck>& checks, const std::string& what)
{
    for (const StyleCheck& check : checks)
        EXPECT_EQ(style & check.mask, check.value)
            << what << ": style 0x" << std::hex << style << " under mask 0x" << check.mask;
}

// Wide text is converted to UTF-8 so that gtest prints Japanese captions readably when a
// comparison fails. The size reported by the first call counts the terminator. Example: L"日本"
// reports 7 bytes and yields a 6-byte string; an empty input reports 1 and yields an empty string.
std::string Narrow(const std::wstring& text)
{
    int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string out(size > 0 ? size - 1 : 0, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, out.data(), size, nullptr, nullptr);
    return out;
}

// Every message falls through to the default dialog handling, because this procedure handles none.
INT_PTR CALLBACK PassiveDialogProc(HWND, UINT, WPARAM, LPARAM)
{
    // FALSE for WM_INITDIALOG too: the dialog manager moves no focus and so
    // changes no button's default look, leaving the styles as the template gives them.
    return FALSE;
}

// A dialog built from the module's template, destroyed with the object.
class TemplateDialog {
public:
    // The dialog is modeless and has no owner. If creation fails, m_window is null, and the tests
    // assert on get() before they use it.
    explicit TemplateDialog(int id)
        : m_window(CreateDialogParamW(ResourceModule(), MAKEINTRESOURCEW(id), nullptr, PassiveDialogProc, 0))
    {}
    ~TemplateDialog()
    {
        // Only a window that was really created is destroyed.
        if (m_window) DestroyWindow(m_window);
    }
    // Copying is deleted so that two objects can never destroy the same window.
    TemplateDialog(const TemplateDialog&) = delete;
    TemplateDialog& operator=(const TemplateDialog&) = delete;

    HWND get() const { return m_window; }

    // The walk starts at GW_CHILD and follows GW_HWNDNEXT, which gives the z-order. For controls
    // the dialog manager creates, that is the template's item order, so children[i] lines up with
    // controls[i].
    std::vector<HWND> Children() const
    {
        std::vector<HWND> children;
        for (HWND child = GetWindow(m_window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
            children.push_back(child);
        return children;
    }

    // Position and size are converted separately, as the dialog manager does.
    RECT DluToPixels(const RECT& dlu) const
    {
        // MapDialogRect scales all four fields, and here right and bottom still hold width and
        // height. Example with 8 horizontal and 16 vertical base units: {7, 60, 157, 13} becomes
        // {14, 120, 314, 26}, which is returned as {14, 120, 328, 146}.
        RECT r = dlu;
        MapDialogRect(m_window, &r);
        return {r.left, r.top, r.left + r.right, r.top + r.bottom};
    }

private:
    HWND m_window;
};

// gtest calls this to print a parameter in failure messages, so a failure shows "Progress (id)"
// instead of the raw bytes of the struct.
void PrintTo(const DialogCase& c, std::ostream* out)
{
    *out << c.name << " (" << c.id << ")";
}

class DialogTemplates : public testing::TestWithParam<DialogCase> {
protected:
    // Runs once before any parameterized test of this suite, so each CreateDialogParamW finds the
    // common control classes already registered.
    static void SetUpTestSuite() { InitControlClasses(); }
};

TEST_P(DialogTemplates, TemplateHoldsCaptionFontSizeStylesAndControlsInOrder)
{
    const DialogCase& expected = GetParam();
    // This first test looks at the stored template only. The second test checks what the dialog
    // manager builds from it.
    DialogTemplate actual = ReadDialogTemplate(expected.id);

    // Texts are compared after conversion to UTF-8 so a mismatch prints readably. The comparison
    // is of the whole string, without regard to case or width.
    EXPECT_EQ(Narrow(actual.caption), Narrow(expected.caption));
    EXPECT_EQ(Narrow(actual.face), Narrow(expected.face));
    EXPECT_EQ(actual.pointSize, expected.pointSize);
    EXPECT_EQ(actual.width, expected.width);
    EXPECT_EQ(actual.height, expected.height);
    ExpectStyles(actual.style, expected.styles, "dialog");

    // ASSERT rather than EXPECT: when the counts differ, the loop below would pair the wrong
    // controls or read past the expected list.
    ASSERT_EQ(actual.items.size(), expected.controls.size());
    for (size_t i = 0; i < actual.items.size(); ++i) {
        const ItemTemplate& item = actual.items[i];
        const ControlCase& want = expected.controls[i];
        std::string what = "control #" + std::to_string(i) + " (" + std::to_string(want.id) + ")";
        EXPECT_EQ(item.id, static_cast<DWORD>(want.id)) << what;
        // Window class names do not depend on letter case, so "STATIC" in a template still matches
        // the expected "Static".
        EXPECT_EQ(CompareStringOrdinal(item.className.c_str(), -1, want.className, -1, TRUE), CSTR_EQUAL)
            << what << ": class " << Narrow(item.className);
        // A null expected text means an icon control. Its template text is then the resource
        // ordinal IDR_MAINFRAME, not a string.
        if (want.text)
            EXPECT_EQ(Narrow(item.text), Narrow(want.text)) << what;
        else
            EXPECT_EQ(item.textOrdinal, IDR_MAINFRAME) << what << " shows the program icon";
        EXPECT_EQ(item.dlu.left, want.dlu.left) << what;
        EXPECT_EQ(item.dlu.top, want.dlu.top) << what;
        EXPECT_EQ(item.dlu.right, want.dlu.right) << what << " width";
        EXPECT_EQ(item.dlu.bottom, want.dlu.bottom) << what << " height";
        // Visibility is checked apart from the styles list, because every control has an expected
        // visible flag, even when it carries no style checks.
        EXPECT_EQ((item.style & WS_VISIBLE) != 0, want.visible) << what;
        ExpectStyles(item.style, want.styles, what);
    }
}

TEST_P(DialogTemplates, DialogManagerBuildsEveryControlWhereTheTemplatePutsIt)
{
    const DialogCase& expected = GetParam();
    TemplateDialog dialog(expected.id);
    ASSERT_NE(dialog.get(), nullptr) << "CreateDialogParamW failed: " << GetLastError();

    // WindowText and ClassName come from the UI test helpers and read the live window.
    EXPECT_EQ(Narrow(WindowText(dialog.get())), Narrow(expected.caption));
    RECT client{};
    GetClientRect(dialog.get(), &client);
    // The dialog manager sizes the client area from the template's width and height in dialog
    // units. The expected pixels are therefore converted through the same dialog, with its own
    // font.
    RECT size = dialog.DluToPixels({0, 0, expected.width, expected.height});
    EXPECT_EQ(client.right, size.right);
    EXPECT_EQ(client.bottom, size.bottom);

    auto* font = reinterpret_cast<HFONT>(SendMessageW(dialog.get(), WM_GETFONT, 0, 0));
    ASSERT_NE(font, nullptr);
    LOGFONTW logFont{};
    GetObjectW(font, sizeof(logFont), &logFont);
    HDC screen = GetDC(nullptr);
    // A negative lfHeight is the character height taken from the point size. Example: 9 points at
    // 96 dpi gives -MulDiv(9, 96, 72) = -12, and at 144 dpi it gives -18.
    EXPECT_EQ(logFont.lfHeight, -MulDiv(expected.pointSize, GetDeviceCaps(screen, LOGPIXELSY), 72));
    ReleaseDC(nullptr, screen);

    std::vector<HWND> children = dialog.Children();
    ASSERT_EQ(children.size(), expected.controls.size());
    for (size_t i = 0; i < children.size(); ++i) {
        HWND child = children[i];
        const ControlCase& want = expected.controls[i];
        std::string what = "control #" + std::to_string(i) + " (" + std::to_string(want.id) + ")";
        EXPECT_EQ(GetDlgCtrlID(child), want.id) << what;
        EXPECT_EQ(CompareStringOrdinal(ClassName(child).c_str(), -1, want.className, -1, TRUE), CSTR_EQUAL)
            << what << ": class " << Narrow(ClassName(child));
        // The flag is read from GWL_STYLE rather than through IsWindowVisible, because most of
        // these dialogs stay hidden, and IsWindowVisible is false for every child of a hidden
        // window.
        EXPECT_EQ((GetWindowLongW(child, GWL_STYLE) & WS_VISIBLE) != 0, want.visible) << what;
        if (!want.text) {
            // An icon control has no text to compare, so it passes if it holds an icon handle. Its
            // position is skipped, because the control takes the icon's own size.
            EXPECT_NE(SendMessageW(child, STM_GETICON, 0, 0), 0) << what << " holds no icon";
            continue;  // an icon control takes the icon's own size
        }
        EXPECT_EQ(Narrow(WindowText(child)), Narrow(want.text)) << what;
        RECT placed{};
        GetWindowRect(child, &placed);
        // GetWindowRect answers in screen coordinates. MapWindowPoints treats the RECT as two
        // POINTs and turns them into the dialog's client coordinates, which are the ones
        // DluToPixels produces.
        MapWindowPoints(nullptr, dialog.get(), reinterpret_cast<POINT*>(&placed), 2);
        RECT wanted = dialog.DluToPixels(want.dlu);
        EXPECT_TRUE(EqualRect(&placed, &wanted))
            << what << " at " << placed.left << "," << placed.top << "-" << placed.right << "," << placed.bottom
            << ", expected " << wanted.left << "," << wanted.top << "-" << wanted.right << "," << wanted.bottom;
    }
}

// The name generator turns each case into a test name such as
// AllDialogs/DialogTemplates.TemplateHolds…/About. Case names therefore have to be unique and made
// only of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(AllDialogs, DialogTemplates, testing::ValuesIn(DialogCases()),
                         [](const testing::TestParamInfo<DialogCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Main frame: strings, menu, accelerators, toolbar.

struct StringCase {
    UINT id;
    const wchar_t* text;
};

TEST(StringTable, EveryEntryReadsBackExactly)
{
    // The IDR_MAINFRAME string holds several fields separated by line breaks, and it is compared
    // whole, empty fields included.
    const StringCase cases[] = {
        {IDR_MAINFRAME, L"暗号復号\n\nVornak\n\n\nVornakel.Document\nVornak Document"},
        {IDS_PROGRESS_CAPTION, L"処理中．．．"},
        {ID_FILE_ENCRYPT, L"ﾌｧｲﾙを暗号化します\n暗号化"},
        {ID_FILE_DECRYPT, L"ﾌｧｲﾙを復号化します\n復号化"},
        {ID_LIST_CLEAR, L"ドラッグアンドドロップしたリストをクリア\nリストクリア"},
        {IDS_APP_TITLE, L"Vornakel"},
        {IDS_IDLE_MESSAGE, L"ﾚﾃﾞｨ"},
        {ID_FILE_MRU_FILE1, L"指定のﾌｧｲﾙを開く"},
        {ID_APP_EXIT, L"ｱﾌﾟﾘｹｰｼｮﾝを終了し、ﾌｧｲﾙの保存を指示\n終了"},
        {ID_APP_ABOUT, L"ﾌﾟﾛｸﾞﾗﾑの情報、ﾊﾞｰｼﾞｮﾝそして著作権を表示\nﾊﾞｰｼﾞｮﾝ情報"},
        {ID_VIEW_TOOLBAR, L"ﾂｰﾙ ﾊﾞｰの 表示/非表示\nﾂｰﾙ ﾊﾞｰの表示切り替え"},
        {ID_VIEW_STATUS_BAR, L"ｽﾃｰﾀｽ ﾊﾞｰの 表示/非表示\nｽﾃｰﾀｽ ﾊﾞｰの表示切り替え"},
        {ID_INDICATOR_KANA, L"ｶﾅ"},
        {ID_INDICATOR_CAPS, L"CAP"},
        {ID_INDICATOR_NUM, L"NUM"},
        {ID_INDICATOR_SCRL, L"SCRL"},
    };
    for (const StringCase& c : cases) {
        wchar_t buffer[512] = {};
        // LoadStringW returns the length without its terminator, or 0 when the string is missing.
        // std::max keeps the length from going below zero, so a missing string compares as empty
        // and the failure names its id.
        int length = LoadStringW(ResourceModule(), c.id, buffer, 512);
        EXPECT_EQ(Narrow(std::wstring(buffer, std::max(length, 0))), Narrow(c.text)) << "string " << c.id;
    }
}

struct MenuItemCase {
    // A null text marks a separator. Its id and grayed values are not checked.
    const wchar_t* text;  // nullptr: a separator
    UINT id;
    bool grayed;
};

struct PopupCase {
    const wchar_t* text;
    std::vector<MenuItemCase> items;
};

TEST(MainMenu, HasThePopupsItemsAndCommandIds)
{
    // The most-recent-files entry is expected grayed, because the menu holds it only as a
    // placeholder for the list.
    const std::vector<PopupCase> expected = {
        {L"ﾌｧｲﾙ(&F)",
         {{L"暗号化(&E)", ID_FILE_ENCRYPT, false},
          {nullptr, 0, false},
          {L"リストクリア(&R)", ID_LIST_CLEAR, false},
          {nullptr, 0, false},
          {L"最近使ったﾌｧｲﾙ", ID_FILE_MRU_FILE1, true},
          {nullptr, 0, false},
          {L"ｱﾌﾟﾘｹｰｼｮﾝの終了(&X)", ID_APP_EXIT, false}}},
        {L"表示(&V)", {{L"ﾂｰﾙ ﾊﾞｰ(&T)", ID_VIEW_TOOLBAR, false}, {L"ｽﾃｰﾀｽ ﾊﾞｰ(&S)", ID_VIEW_STATUS_BAR, false}}},
        {L"ﾍﾙﾌﾟ(&H)", {{L"バージョン情報(&A)...", ID_APP_ABOUT, false}}},
    };
    HMENU menu = LoadMenuW(ResourceModule(), MAKEINTRESOURCEW(IDR_MAINFRAME));
    ASSERT_NE(menu, nullptr);
    // The top-level count has to equal the number of expected popups before the loop pairs them by
    // index.
    ASSERT_EQ(GetMenuItemCount(menu), static_cast<int>(expected.size()));

    // TRUE selects the item by position. The text is copied into the caller's string because
    // dwTypeData points at this lambda's local buffer, which ends when it returns. A buffer of 256
    // characters is enough for every expected label.
    auto item = [](HMENU owner, int position, std::wstring& text) {
        wchar_t buffer[256] = {};
        MENUITEMINFOW info{};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_STRING | MIIM_SUBMENU;
        info.dwTypeData = buffer;
        info.cch = 256;
        EXPECT_TRUE(GetMenuItemInfoW(owner, position, TRUE, &info));
        text = buffer;
        return info;
    };
    for (size_t p = 0; p < expected.size(); ++p) {
        std::wstring text;
        MENUITEMINFOW popup = item(menu, static_cast<int>(p), text);
        EXPECT_EQ(Narrow(text), Narrow(expected[p].text));
        // Each top-level item has to open a popup. Without one, the item count below would be
        // asked of a null menu.
        ASSERT_NE(popup.hSubMenu, nullptr) << Narrow(text);
        ASSERT_EQ(GetMenuItemCount(popup.hSubMenu), static_cast<int>(expected[p].items.size())) << Narrow(text);
        for (size_t i = 0; i < expected[p].items.size(); ++i) {
            const MenuItemCase& want = expected[p].items[i];
            MENUITEMINFOW got = item(popup.hSubMenu, static_cast<int>(i), text);
            std::string what = Narrow(expected[p].text) + " item " + std::to_string(i);
            if (!want.text) {
                // For a separator only MFT_SEPARATOR is checked; there is no text or id to
                // compare.
                EXPECT_TRUE(got.fType & MFT_SEPARATOR) << what;
                continue;
            }
            EXPECT_FALSE(got.fType & MFT_SEPARATOR) << what;
            EXPECT_EQ(Narrow(text), Narrow(want.text)) << what;
            EXPECT_EQ(got.wID, want.id) << what;
            EXPECT_EQ((got.fState & MFS_GRAYED) != 0, want.grayed) << what;
        }
    }
    // DestroyMenu also destroys the popups attached to the menu, so one call frees everything
    // LoadMenuW created.
    DestroyMenu(menu);
}

TEST(Accelerators, AreTheStandardSet)
{
    struct Key {
        BYTE modifiers;  // FVIRTKEY, FSHIFT, FCONTROL, FALT
        WORD key;
        WORD command;
        // Entries are ordered by command, then key, then modifiers, which std::set needs. The two
        // undo keys share a command but differ by key, so both stay in the set.
        auto tied() const { return std::tie(command, key, modifiers); }
        bool operator<(const Key& o) const { return tied() < o.tied(); }
        bool operator==(const Key& o) const { return tied() == o.tied(); }
    };
    const std::set<Key> expected = {
        {FCONTROL, 'N', ID_FILE_NEW},     {FCONTROL, 'O', ID_FILE_OPEN},      {FCONTROL, 'S', ID_FILE_SAVE},
        {FCONTROL, 'Z', ID_EDIT_UNDO},    {FALT, VK_BACK, ID_EDIT_UNDO},      {FCONTROL, 'X', ID_EDIT_CUT},
        {FSHIFT, VK_DELETE, ID_EDIT_CUT}, {FCONTROL, 'C', ID_EDIT_COPY},      {FCONTROL, VK_INSERT, ID_EDIT_COPY},
        {FCONTROL, 'V', ID_EDIT_PASTE},   {FSHIFT, VK_INSERT, ID_EDIT_PASTE}, {0, VK_F6, ID_NEXT_PANE},
        {FSHIFT, VK_F6, ID_PREV_PANE},
    };
    HACCEL table = LoadAcceleratorsW(ResourceModule(), MAKEINTRESOURCEW(IDR_MAINFRAME));
    ASSERT_NE(table, nullptr);
    // Called with a null buffer, CopyAcceleratorTableW returns the number of entries. The second
    // call then copies exactly that many.
    int count = CopyAcceleratorTableW(table, nullptr, 0);
    std::vector<ACCEL> entries(count);
    CopyAcceleratorTableW(table, entries.data(), count);
    std::set<Key> actual;
    for (const ACCEL& a : entries) {
        // Every entry must be a virtual-key entry, so 'N' means the N key and not the character.
        // FVIRTKEY is then masked out, and only Shift, Ctrl and Alt are kept for the set.
        EXPECT_TRUE(a.fVirt & FVIRTKEY) << "command " << a.cmd;
        actual.insert({static_cast<BYTE>(a.fVirt & (FSHIFT | FCONTROL | FALT)), a.key, a.cmd});
    }
    // The sizes are compared as well, because duplicate entries in the table would collapse into
    // one in the set and could still compare equal.
    EXPECT_EQ(entries.size(), expected.size());
    EXPECT_TRUE(actual == expected);
    DestroyAcceleratorTable(table);
}

TEST(Toolbar, ButtonListNamesListClearEncryptSeparatorAbout)
{
    std::string_view data = ResourceBytes(MAKEINTRESOURCEW(IDR_MAINFRAME), MAKEINTRESOURCEW(RT_TOOLBAR_DATA));
    // The data is eight WORDs: version, image width 32, image height 32, item count 4, and then
    // the four item commands.
    ASSERT_EQ(data.size(), 8 * sizeof(WORD));
    WORD words[8];
    // memcpy copies the bytes into an aligned array instead of reading WORDs in place from the
    // resource bytes.
    std::memcpy(words, data.data(), sizeof(words));
    // The separator counts as one of the 4 items, although the bitmap holds images for only 3
    // buttons.
    const WORD expected[8] = {TOOLBAR_DATA_VERSION, 32,           32,          4, ID_LIST_CLEAR,
                              ID_FILE_ENCRYPT,      ID_SEPARATOR, ID_APP_ABOUT};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(words[i], expected[i]) << "word " << i;
}

// Pixels of a loaded bitmap through a memory device context.
class BitmapPixels {
public:
    // The previous object is kept so the destructor can put it back before DeleteDC. The bitmap is
    // then no longer selected when the test calls DeleteObject after this object's scope ends.
    explicit BitmapPixels(HBITMAP bitmap) : m_dc(CreateCompatibleDC(nullptr)), m_old(SelectObject(m_dc, bitmap)) {}
    ~BitmapPixels()
    {
        SelectObject(m_dc, m_old);
        DeleteDC(m_dc);
    }
    // GetPixel reads from the bitmap selected into the memory DC. Pixel x of image k lies at
    // column 32 * k + x.
    COLORREF at(int x, int y) const { return GetPixel(m_dc, x, y); }

private:
    HDC m_dc;
    HGDIOBJ m_old;
};

TEST(Toolbar, BitmapHoldsThreeButtonImagesOnTheButtonFace)
{
    // LR_CREATEDIBSECTION keeps the file's own colours. The face colour is not mapped here, so the
    // grey corner can be checked exactly.
    auto* bitmap = static_cast<HBITMAP>(
        LoadImageW(ResourceModule(), MAKEINTRESOURCEW(IDR_MAINFRAME), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    ASSERT_NE(bitmap, nullptr);
    BITMAP info{};
    GetObjectW(bitmap, sizeof(info), &info);
    EXPECT_EQ(info.bmWidth, 3 * 32);  // one image per button, none for the separator
    EXPECT_EQ(info.bmHeight, 32);
    EXPECT_LE(info.bmBitsPixel, 8) << "the system maps the face colour only in palette bitmaps";
    {
        BitmapPixels pixels(bitmap);
        std::vector<std::vector<COLORREF>> images;
        // Image k fills columns 32k to 32k+31. Each one has to start with the grey face in its
        // top-left corner, and more than 256 of its 1024 pixels must differ from that grey.
        for (int image = 0; image < 3; ++image) {
            std::vector<COLORREF> picture;
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 32; ++x) picture.push_back(pixels.at(image * 32 + x, y));
            EXPECT_EQ(picture.front(), RGB(192, 192, 192)) << "image " << image << " corner";
            auto drawn =
                std::count_if(picture.begin(), picture.end(), [](COLORREF c) { return c != RGB(192, 192, 192); });
            EXPECT_GT(drawn, 32 * 32 / 4) << "image " << image << " is nearly empty";
            // Each image is compared with all the earlier ones, so a bitmap that repeats one
            // button's picture fails.
            for (const auto& earlier : images)
                EXPECT_NE(earlier, picture) << "image " << image << " repeats an earlier one";
            images.push_back(picture);
        }
    }
    // Runs after the inner scope has ended, so BitmapPixels has already taken the bitmap out of
    // its DC.
    DeleteObject(bitmap);
}

TEST(Toolbar, ButtonFaceColourIsMappedToTheSystemFace)
{
    auto* bitmap = static_cast<HBITMAP>(
        LoadImageW(ResourceModule(), MAKEINTRESOURCEW(IDR_MAINFRAME), IMAGE_BITMAP, 0, 0, LR_LOADMAP3DCOLORS));
    ASSERT_NE(bitmap, nullptr);
    {
        BitmapPixels pixels(bitmap);
        for (int image = 0; image < 3; ++image)
            EXPECT_EQ(pixels.at(image * 32, 0), GetSysColor(COLOR_3DFACE)) << "image " << image;
    }
    DeleteObject(bitmap);
}

// ---------------------------------------------------------------------------
// Icon.

#pragma pack(push, 2)
struct GroupIconEntry {
    // Packing to 2 makes the struct 14 bytes, the size of one directory entry; without it the size
    // would round up to 16. Example: five entries make a group of 6 + 5 * 14 = 76 bytes.
    BYTE width;
    BYTE height;
    BYTE colourCount;
    BYTE reserved;
    WORD planes;
    WORD bitCount;
    DWORD bytes;
    WORD id;
};
#pragma pack(pop)

// 64 and 256 pixels keep the icon sharp at 150 % and more; 256 is a PNG entry, as
// Windows expects it at that size.
TEST(ProgramIcon, GroupHolds16To64PixelDibsAndA256PixelPng)
{
    std::string_view group = ResourceBytes(MAKEINTRESOURCEW(IDR_MAINFRAME), RT_GROUP_ICON);
    // The group starts with a 6-byte header of three WORDs, and the entry count is the WORD at
    // offset 4.
    ASSERT_GE(group.size(), 6u);
    WORD count = 0;
    std::memcpy(&count, group.data() + 4, sizeof(count));
    // The group must be exactly the header plus count entries, so a wrong entry size or count is
    // caught before any entry is read.
    ASSERT_EQ(group.size(), 6 + count * sizeof(GroupIconEntry));
    static const unsigned char kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::set<int> sizes;
    for (WORD i = 0; i < count; ++i) {
        GroupIconEntry entry{};
        std::memcpy(&entry, group.data() + 6 + i * sizeof(entry), sizeof(entry));
        // The directory writes 256 as 0.
        const int width = entry.width == 0 ? 256 : entry.width;
        const int height = entry.height == 0 ? 256 : entry.height;
        SCOPED_TRACE(width);
        sizes.insert(width);
        EXPECT_EQ(width, height);
        EXPECT_EQ(entry.bitCount, 32);
        // Each entry points at an RT_ICON resource by its id. The size the directory records must
        // match that resource's real size.
        std::string_view image = ResourceBytes(MAKEINTRESOURCEW(entry.id), RT_ICON);
        EXPECT_EQ(image.size(), entry.bytes);
        if (width == 256) {
            // A PNG whose header says 256 x 256, 8 bits per channel, RGBA.
            ASSERT_GE(image.size(), 8u + 8u + 13u);
            EXPECT_EQ(std::memcmp(image.data(), kPngSignature, sizeof(kPngSignature)), 0);
            EXPECT_EQ(image.substr(12, 4), "IHDR");
            const auto byte = [&](size_t at) { return static_cast<unsigned char>(image[at]); };
            // PNG stores width and height big-endian at offsets 16 and 20, so the bytes are
            // combined from the high byte down.
            EXPECT_EQ((byte(16) << 24) | (byte(17) << 16) | (byte(18) << 8) | byte(19), 256);
            EXPECT_EQ((byte(20) << 24) | (byte(21) << 16) | (byte(22) << 8) | byte(23), 256);
            EXPECT_EQ(byte(24), 8);  // bits per channel
            EXPECT_EQ(byte(25), 6);  // colour type RGBA
            continue;
        }
        // Smaller images are DIBs of that size with their mask below them.
        ASSERT_GE(image.size(), sizeof(BITMAPINFOHEADER));
        BITMAPINFOHEADER header{};
        std::memcpy(&header, image.data(), sizeof(header));
        EXPECT_EQ(header.biWidth, width);
        // An icon DIB stores the colour image and its 1-bit mask one above the other, so the
        // header's height is twice the icon's height, for example 64 for a 32-pixel icon.
        EXPECT_EQ(header.biHeight, 2 * height);
    }
    // The set holds each width once. A missing size or an extra one fails, while two entries of
    // the same size would still pass here.
    EXPECT_EQ(sizes, (std::set<int>{16, 32, 48, 64, 256}));
}

TEST(ProgramIcon, DrawsOpaqueInTheMiddleAndTransparentInTheCorner)
{
    // 24 is drawn from a larger image, as at 150 % of 16; 96 from 256, as at 150 % of 64.
    for (int size : {16, 24, 32, 48, 64, 96, 256}) {
        // When no image of the asked size exists, LoadImageW scales one of the others. This is why
        // 24 and 96 are also asked.
        auto* icon = static_cast<HICON>(
            LoadImageW(ResourceModule(), MAKEINTRESOURCEW(IDR_MAINFRAME), IMAGE_ICON, size, size, 0));
        ASSERT_NE(icon, nullptr) << size;
        HDC screen = GetDC(nullptr);
        // The canvas is created from the screen DC because a bitmap compatible with a fresh memory
        // DC would be monochrome, and white could not be told from the icon's colours.
        HBITMAP canvas = CreateCompatibleBitmap(screen, size, size);
        ReleaseDC(nullptr, screen);
        {
            HDC dc = CreateCompatibleDC(nullptr);
            HGDIOBJ old = SelectObject(dc, canvas);
            RECT all{0, 0, size, size};
            FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
            EXPECT_TRUE(DrawIconEx(dc, 0, 0, icon, size, size, 0, nullptr, DI_NORMAL));
            // The corner pixel has to keep the white fill, proving the mask leaves it transparent.
            // The point at half width and three-quarter height, (8, 12) for size 16, must be
            // covered.
            EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 255, 255)) << size;
            EXPECT_NE(GetPixel(dc, size / 2, size * 3 / 4), RGB(255, 255, 255)) << size;
            SelectObject(dc, old);
            DeleteDC(dc);
        }
        // The canvas and the icon are freed after the DC has let go of the canvas.
        DeleteObject(canvas);
        DestroyIcon(icon);
    }
}

// ---------------------------------------------------------------------------
// Busy animation.

TEST(BusyAnimation, IsOneRle8VideoStreamOf8FramesAt5PerSecond)
{
    AviClip clip = test_support::ReadClip(ResourceBytes(MAKEINTRESOURCEW(IDR_BUSY_ANIMATION), L"AVI"));
    ASSERT_EQ(clip.mainHeader.size(), 56u);
    // Offsets in the 56-byte main header: 0 is microseconds per frame (200000, which is 5 frames a
    // second), 12 the flags, 16 the frame count, 24 the stream count, and 32 and 36 the width and
    // height.
    EXPECT_EQ(ReadAt<DWORD>(clip.mainHeader, 0), 200000u) << "microseconds per frame";
    EXPECT_TRUE(ReadAt<DWORD>(clip.mainHeader, 12) & kAviHasIndex);
    EXPECT_EQ(ReadAt<DWORD>(clip.mainHeader, 16), 8u) << "total frames";
    EXPECT_EQ(ReadAt<DWORD>(clip.mainHeader, 24), 1u) << "streams";
    EXPECT_EQ(ReadAt<DWORD>(clip.mainHeader, 32), 48u);
    EXPECT_EQ(ReadAt<DWORD>(clip.mainHeader, 36), 45u);

    ASSERT_EQ(clip.streamHeader.size(), 56u);
    EXPECT_EQ(clip.streamHeader.substr(0, 4), "vids");
    // The rate is at offset 24 and the scale at offset 20; rate / scale is frames a second.
    // Example: rate 5 with scale 1, or rate 10 with scale 2, both give 5 * 200000 = 1000000.
    EXPECT_EQ(ReadAt<DWORD>(clip.streamHeader, 24) * 200000u / ReadAt<DWORD>(clip.streamHeader, 20), 1000000u)
        << "rate / scale = 5 frames a second";
    EXPECT_EQ(ReadAt<DWORD>(clip.streamHeader, 32), 8u) << "stream length";
    // This is the stream's suggested buffer size. Every frame is checked against it below.
    DWORD suggested = ReadAt<DWORD>(clip.streamHeader, 36);

    // The format is a BITMAPINFOHEADER followed by 64 palette entries. This agrees with biClrUsed
    // = 64 and an 8-bit depth.
    ASSERT_EQ(clip.streamFormat.size(), sizeof(BITMAPINFOHEADER) + 64 * sizeof(RGBQUAD));
    auto format = ReadAt<BITMAPINFOHEADER>(clip.streamFormat, 0);
    EXPECT_EQ(format.biWidth, 48);
    EXPECT_EQ(format.biHeight, 45);
    EXPECT_EQ(format.biBitCount, 8);
    EXPECT_EQ(format.biCompression, static_cast<DWORD>(BI_RLE8));
    EXPECT_EQ(format.biClrUsed, 64u);

    ASSERT_EQ(clip.frames.size(), 8u);
    for (std::string_view frame : clip.frames)
        EXPECT_LE(frame.size(), suggested) << "a reader's frame buffer would be too small";
}

// Decodes every frame with the system's own RLE8 decoder.
std::vector<std::vector<COLORREF>> DecodeFrames(const AviClip& clip)
{
    // Frames are decoded with the system's GDI decoder into a canvas, and each frame is read back
    // as a vector of 48 * 45 colours in row order.
    std::vector<std::vector<COLORREF>> pictures;
    // A copy of the format is made so that biSizeImage can be set for each frame without changing
    // the clip.
    std::string info(clip.streamFormat);
    auto* header = reinterpret_cast<BITMAPINFOHEADER*>(info.data());
    HDC dc = CreateCompatibleDC(nullptr);
    BITMAPINFO canvasInfo{};
    // The negative height makes the DIB top-down, so row y of the canvas is picture row y, as
    // GetPixel reads it.
    canvasInfo.bmiHeader = {sizeof(BITMAPINFOHEADER), 48, -45, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP canvas = CreateDIBSection(dc, &canvasInfo, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, canvas);
    for (std::string_view frame : clip.frames) {
        // An RLE8 frame has no fixed length, so the decoder has to be told each frame's byte count
        // through biSizeImage.
        header->biSizeImage = static_cast<DWORD>(frame.size());
        // The canvas is reset to white before every frame. Pixels a frame's runs skip then show
        // white, not the previous frame's picture.
        std::memset(bits, 0xFF, 48 * 45 * 4);
        int lines = SetDIBitsToDevice(dc, 0, 0, 48, 45, 0, 0, 0, 45, frame.data(),
                                      reinterpret_cast<BITMAPINFO*>(info.data()), DIB_RGB_COLORS);
        EXPECT_EQ(lines, 45);
        // GDI may batch drawing, so pending work is flushed before the pixels are read.
        GdiFlush();
        std::vector<COLORREF> picture;
        for (int y = 0; y < 45; ++y)
            for (int x = 0; x < 48; ++x) picture.push_back(GetPixel(dc, x, y));
        pictures.push_back(picture);
    }
    SelectObject(dc, old);
    DeleteObject(canvas);
    DeleteDC(dc);
    return pictures;
}

TEST(BusyAnimation, FramesDecodeToAMovingPictureOnTheBackgroundColour)
{
    AviClip clip = test_support::ReadClip(ResourceBytes(MAKEINTRESOURCEW(IDR_BUSY_ANIMATION), L"AVI"));
    ASSERT_EQ(clip.frames.size(), 8u);
    std::vector<std::vector<COLORREF>> pictures = DecodeFrames(clip);
    // Palette entry 0 follows the header and is taken as the background colour.
    auto background = ReadAt<RGBQUAD>(clip.streamFormat, sizeof(BITMAPINFOHEADER));
    COLORREF backgroundColour = RGB(background.rgbRed, background.rgbGreen, background.rgbBlue);
    for (size_t k = 0; k < pictures.size(); ++k) {
        const auto& picture = pictures[k];
        // The control makes the top-left colour transparent: it must be the background.
        EXPECT_EQ(picture.front(), backgroundColour) << "frame " << k;
        EXPECT_EQ(picture.back(), backgroundColour) << "frame " << k;
        // More than 540 of the 2160 pixels, a quarter of the picture, have to differ from the
        // background.
        auto drawn = std::count_if(picture.begin(), picture.end(), [&](COLORREF c) { return c != backgroundColour; });
        EXPECT_GT(drawn, 48 * 45 / 4) << "frame " << k << " is nearly empty (a broken RLE stream?)";
        // Each frame is compared with the next one, and the last with the first, so every step of
        // the loop has to change the picture.
        EXPECT_NE(picture, pictures[(k + 1) % pictures.size()]) << "frame " << k << " does not move";
    }
}

// Pumps the thread's messages for a while, so that windows paint.
void PumpMessages(DWORD milliseconds)
{
    // The deadline is compared through a signed difference, so it still holds across the wrap of
    // GetTickCount. Example: end 0x10 against now 0xFFFFFFF0 leaves 0x20, which is positive.
    DWORD end = GetTickCount() + milliseconds;
    while (static_cast<LONG>(end - GetTickCount()) > 0) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        // The short sleep keeps the loop from spinning while no messages wait.
        Sleep(10);
    }
}

// The client area is copied from the window DC into a compatible bitmap and returned pixel by
// pixel. Two captures can then be compared, or gathered in a set.
std::vector<COLORREF> CaptureWindow(HWND window)
{
    RECT r{};
    GetClientRect(window, &r);
    HDC source = GetDC(window);
    HDC dc = CreateCompatibleDC(source);
    HBITMAP canvas = CreateCompatibleBitmap(source, r.right, r.bottom);
    HGDIOBJ old = SelectObject(dc, canvas);
    BitBlt(dc, 0, 0, r.right, r.bottom, source, 0, 0, SRCCOPY);
    std::vector<COLORREF> pixels;
    for (int y = 0; y < r.bottom; ++y)
        for (int x = 0; x < r.right; ++x) pixels.push_back(GetPixel(dc, x, y));
    SelectObject(dc, old);
    DeleteObject(canvas);
    DeleteDC(dc);
    ReleaseDC(window, source);
    return pixels;
}

TEST(BusyAnimation, OpensAndPlaysInTheSearchDialogsAnimationControl)
{
    InitControlClasses();
    TemplateDialog dialog(IDD_SEARCH);
    ASSERT_NE(dialog.get(), nullptr);
    HWND animation = GetDlgItem(dialog.get(), IDC_SEARCH_ANIMATION);
    ASSERT_NE(animation, nullptr);
    // The dialog is shown without taking activation, so the control has a visible surface to draw
    // on.
    ShowWindow(dialog.get(), SW_SHOWNOACTIVATE);

    EXPECT_TRUE(SendMessageW(animation, ACM_OPENW, reinterpret_cast<WPARAM>(ResourceModule()),
                             reinterpret_cast<LPARAM>(MAKEINTRESOURCEW(IDR_BUSY_ANIMATION))));
    // ACS_AUTOPLAY starts it already; play once more explicitly, endless, all frames.
    EXPECT_TRUE(SendMessageW(animation, ACM_PLAY, static_cast<WPARAM>(-1), MAKELPARAM(0, 0xFFFF)));

    // Without ACS_TIMER the control plays on its own thread: the picture keeps
    // changing although this thread does nothing but look at it.
    PumpMessages(100);  // let the dialog paint once
    // Eight captures are taken 250 ms apart, about one and a quarter frames at 5 frames a second,
    // and at least 3 of them must differ. The set keeps only distinct pictures.
    std::set<std::vector<COLORREF>> seen;
    for (int i = 0; i < 8; ++i) {
        Sleep(250);  // no message is dispatched meanwhile
        seen.insert(CaptureWindow(animation));
    }
    EXPECT_GE(seen.size(), 3u) << "the animation does not move";
    // The animation is stopped before the dialog is destroyed at the end of the scope.
    EXPECT_TRUE(SendMessageW(animation, ACM_STOP, 0, 0));
}

TEST(BusyAnimation, AClipThatIsNotThereDoesNotOpen)
{
    // Proves that the open test above can fail: an unknown number is refused.
    InitControlClasses();
    TemplateDialog dialog(IDD_SEARCH);
    HWND animation = GetDlgItem(dialog.get(), IDC_SEARCH_ANIMATION);
    ASSERT_NE(animation, nullptr);
    EXPECT_FALSE(SendMessageW(animation, ACM_OPENW, reinterpret_cast<WPARAM>(ResourceModule()),
                              reinterpret_cast<LPARAM>(MAKEINTRESOURCEW(IDR_BUSY_ANIMATION + 1))));
}

// ---------------------------------------------------------------------------
// The dialogs on screen, filled as the program fills them.

struct SampleText {
    // An id of 0 stands for the dialog itself, and its text is set as the caption.
    int id;
    const wchar_t* text;
};

struct ScreenCase {
    const char* name;
    int id;
    // The texts are set in the listed order, after the dialog is built and before it is shown and
    // measured.
    std::vector<SampleText> texts;  // set before the dialog is shown
};

const std::vector<ScreenCase>& ScreenCases()
{
    static const std::vector<ScreenCase> cases = {
        {"about", IDD_ABOUTBOX, {}},
        {"progress",
         IDD_PROGRESS,
         {{0, L"暗号処理中... [ 3 / 12 ]"},
          {IDC_PROGRESS_PERCENT, L"37%"},
          {IDC_PROGRESS_LINE1, L"パス：D:\\DATA\\プロジェクト\\2024年度\\報告書\\とても長いフォルダの名前\\最終版\\"},
          {IDC_PROGRESS_LINE2, L"ファイル：見積書 第三版 株式会社サンプル 御中 最終確認済み.xlsx"},
          {IDC_PROGRESS_LINE3, L"サイズ：1,048,576"},
          {IDC_PROGRESS_LINE4, L"[ 3 / 12 ]"}}},
        {"encrypt_key", IDD_ENCRYPT_KEY, {{IDC_KEY_EDIT, L"abcd"}, {IDC_KEY_CONFIRM_EDIT, L"abcd"}}},
        // The first note as the dialog shows it with the sealed format's box ticked.
        {"encrypt_key_sealed",
         IDD_ENCRYPT_KEY,
         {{IDC_KEY_NOTE_1, L"①８～６４文字を入力してください（全角も可）。"},
          {IDC_KEY_EDIT, L"あいうえおかきくけこ"},
          {IDC_KEY_CONFIRM_EDIT, L"あいうえおかきくけこ"}}},
        {"decrypt_key",
         IDD_DECRYPT_KEY,
         {{IDC_KEY2_TARGET, L"D:\\DATA\\プロジェクト\\2024年度\\報告書\\とても長いフォルダの名前\\最終版\\proj.smk"},
          {IDC_KEY2_EDIT, L"key"}}},
        // A sealed container: the dialog puts its own prompt over the edit (the text of
        // CKey2Dlg::kSealedPrompt, which the dialog's own test pins).
        {"decrypt_key_sealed",
         IDD_DECRYPT_KEY,
         {{IDC_KEY2_TARGET, L"D:\\DATA\\プロジェクト\\2024年度\\報告書\\とても長いフォルダの名前\\最終版\\proj.smkx"},
          {IDC_KEY2_PROMPT, L"復号キー（８～６４文字）を入力してください。"},
          {IDC_KEY2_EDIT, L"合言葉はひらがなでも"}}},
        {"result",
         IDD_RESULT,
         {{IDC_RESULT_TEXT, L"【暗号化】\r\nSuccess >>> D:\\DATA\\proj\\見積書.xlsx\r\n"
                            L"Success >>> D:\\DATA\\proj\\報告書.docx\r\nSkip ---> D:\\DATA\\proj\\写真.jpg\r\n"}}},
        {"search", IDD_SEARCH, {{IDC_SEARCH_STATUS, L"検索中..."}}},
        {"welcome",
         IDD_WELCOME,
         // The longest note: the one of a start from a passing place.
         {{IDC_WELCOME_NOTE, L"【重要】\r\n　1.暗号キーは第三者に推測されにくいものにしてください。\r\n"
                             L"　2.本プログラムは専用のフォルダにコピーしてからお使いください。"}}},
        {"readme",
         IDD_README,
         {{IDC_README_TEXT,
           L"【Vornakel 暗号復号について】\r\n大切なファイルを暗号化して、第三者が利用できないようにします。\r\n"
           L"--------------------------------------------------------------------------------\r\n"
           L"【動作環境】\r\nWindows 2000 Professional (*1)\r\n"}}},
    };
    return cases;
}

void FillSampleTexts(HWND dialog, const ScreenCase& screen)
{
    for (const SampleText& sample : screen.texts) {
        // SetWindowTextW goes to the control with the sample's id, or to the dialog's caption for
        // id 0.
        HWND target = sample.id ? GetDlgItem(dialog, sample.id) : dialog;
        SetWindowTextW(target, sample.text);
    }
    // Only a dialog that holds a progress bar gets one. Its position is set to 37 to match the
    // sample percent text.
    if (HWND bar = GetDlgItem(dialog, IDC_PROGRESS_BAR)) SendMessageW(bar, PBM_SETPOS, 37, 0);
    // The dialog's id is checked as well, so the checkbox is ticked only in the welcome dialog,
    // even if another template uses the same control number.
    if (HWND check = GetDlgItem(dialog, IDC_WELCOME_SHORTCUT); check && screen.id == IDD_WELCOME)
        SendMessageW(check, BM_SETCHECK, BST_CHECKED, 0);
    if (HWND animation = GetDlgItem(dialog, IDC_SEARCH_ANIMATION); animation && screen.id == IDD_SEARCH)
        SendMessageW(animation, ACM_OPENW, reinterpret_cast<WPARAM>(ResourceModule()),
                     reinterpret_cast<LPARAM>(MAKEINTRESOURCEW(IDR_BUSY_ANIMATION)));
}

// Saves the screen area of a window as a 24-bit .bmp file.
bool SaveWindowPicture(HWND window, const std::wstring& path)
{
    // GetWindowRect includes the frame and caption, so the picture shows the whole window as it
    // lies on screen.
    RECT r{};
    GetWindowRect(window, &r);
    int width = r.right - r.left, height = r.bottom - r.top;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    // A positive height makes the DIB bottom-up, which is the row order a .bmp file stores, so the
    // bits can be written out unchanged.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP canvas = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, canvas);
    BitBlt(dc, 0, 0, width, height, screen, r.left, r.top, SRCCOPY);
    GdiFlush();
    // Rows are padded to a multiple of 4 bytes. Example: width 101 needs 303 bytes a row, and the
    // stride is 304.
    DWORD stride = (width * 3 + 3) & ~3u;
    // The pixels start right after the two headers, at 14 + 40 = 54 bytes, because a 24-bit
    // picture has no palette.
    BITMAPFILEHEADER file{0x4D42, 0, 0, 0, sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER)};
    file.bfSize = file.bfOffBits + stride * height;
    std::ofstream out(path.c_str(), std::ios::binary);
    out.write(reinterpret_cast<const char*>(&file), sizeof(file));
    out.write(reinterpret_cast<const char*>(&info.bmiHeader), sizeof(info.bmiHeader));
    out.write(static_cast<const char*>(bits), stride * height);
    SelectObject(dc, old);
    DeleteObject(canvas);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    // This reports whether every write succeeded. The file is closed when out goes out of scope.
    return out.good();
}

// Room a control's text needs beyond what the control offers, in pixels of
// height (wrapping texts) or width (single-line texts); 0 when it fits.
// Texts that the control shortens with an ellipsis always fit.
int TextOverflow(HWND control)
{
    std::wstring text = WindowText(control);
    std::wstring kind = ClassName(control);
    DWORD style = GetWindowLongW(control, GWL_STYLE);
    bool isStatic = CompareStringOrdinal(kind.c_str(), -1, L"Static", -1, TRUE) == CSTR_EQUAL;
    bool isButton = CompareStringOrdinal(kind.c_str(), -1, L"Button", -1, TRUE) == CSTR_EQUAL;
    // Controls of other classes (edits, the progress bar, the animation) and controls without text
    // are not measured.
    if (text.empty() || !(isStatic || isButton)) return 0;
    // Statics of any kind other than left-aligned text (icons, for example) are not measured, and
    // neither are those that shorten their text with an ellipsis.
    if (isStatic && ((style & SS_TYPEMASK) != SS_LEFT || (style & SS_ELLIPSISMASK))) return 0;

    RECT client{};
    GetClientRect(control, &client);
    int width = client.right;
    // A left-aligned static wraps its text unless SS_CENTERIMAGE keeps it to one line. A button
    // wraps only with BS_MULTILINE.
    bool wraps = isStatic ? !(style & SS_CENTERIMAGE) : (style & BS_MULTILINE) != 0;
    // The width left for text is reduced by the checkbox's box and gap, or by a push button's
    // edges on both sides.
    if (isButton && (style & BS_TYPEMASK) == BS_AUTOCHECKBOX)
        width -= GetSystemMetrics(SM_CXMENUCHECK) + 4;  // the box and its gap
    else if (isButton)
        width -= 2 * GetSystemMetrics(SM_CXEDGE) + 2;

    HDC dc = GetDC(control);
    // The control's own font is selected, because a fresh DC's default font would measure other
    // widths.
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
    // Statics with SS_NOPREFIX show & as it is; everywhere else & marks a mnemonic and takes no
    // room.
    UINT format = DT_CALCRECT | DT_EXPANDTABS | ((style & SS_NOPREFIX) && isStatic ? DT_NOPREFIX : 0);
    RECT need{0, 0, width, 0};
    // DT_CALCRECT measures without drawing. With DT_WORDBREAK the width stays fixed and the height
    // grows; with DT_SINGLELINE the width grows.
    DrawTextW(dc, text.c_str(), -1, &need, format | (wraps ? DT_WORDBREAK : DT_SINGLELINE));
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    // Example: wrapped text that needs 32 pixels of height in a client area 24 high overflows by
    // 8. A single line that fits returns 0.
    return wraps ? std::max(0L, need.bottom - client.bottom) : std::max(0L, need.right - width);
}

// A window with a toolbar built from toolbar 128 as the main frame builds it:
// list clear and encrypt disabled (nothing handles them), about enabled.
HWND CreateToolbarSample()
{
    // The predefined dialog class serves as a plain popup frame, so no window class has to be
    // registered for the sample.
    HWND frame = CreateWindowExW(0, L"#32770", L"暗号復号", WS_POPUP | WS_CAPTION | WS_SYSMENU, 20, 20, 260, 90,
                                 nullptr, nullptr, ResourceModule(), nullptr);
    HWND toolbar = CreateWindowExW(
        0, TOOLBARCLASSNAMEW, nullptr, WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | TBSTYLE_TOOLTIPS | CCS_TOP, 0, 0, 0, 0,
        frame, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(IDW_TOOLBAR)), ResourceModule(), nullptr);
    // The toolbar has to know the TBBUTTON size before any button is added.
    SendMessageW(toolbar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    SendMessageW(toolbar, TB_SETBITMAPSIZE, 0, MAKELPARAM(32, 32));
    TBADDBITMAP images{ResourceModule(), IDR_MAINFRAME};
    // The three 32-pixel images come from the IDR_MAINFRAME bitmap. Their indices follow the order
    // of the bitmap.
    SendMessageW(toolbar, TB_ADDBITMAP, 3, reinterpret_cast<LPARAM>(&images));
    std::string_view data = ResourceBytes(MAKEINTRESOURCEW(IDR_MAINFRAME), MAKEINTRESOURCEW(RT_TOOLBAR_DATA));
    // The item count is the WORD at offset 6, and each item's command follows from offset 8.
    WORD count = ReadAt<WORD>(data, 6);
    int image = 0;
    for (WORD i = 0; i < count; ++i) {
        WORD command = ReadAt<WORD>(data, 8 + 2 * i);
        TBBUTTON button{};
        button.idCommand = command;
        button.fsStyle = command == ID_SEPARATOR ? BTNS_SEP : BTNS_BUTTON;
        // A separator takes no image, so image only counts real buttons: list clear gets 0,
        // encrypt 1 and about 2.
        button.iBitmap = command == ID_SEPARATOR ? 0 : image++;
        // Only the about button is enabled, as the frame shows it when no handler enables the
        // others.
        button.fsState = command == ID_APP_ABOUT ? TBSTATE_ENABLED : 0;
        SendMessageW(toolbar, TB_ADDBUTTONSW, 1, reinterpret_cast<LPARAM>(&button));
    }
    SendMessageW(toolbar, TB_AUTOSIZE, 0, 0);
    return frame;
}

// Every dialog, filled with sample texts, shows each text in full: the test prefix
// replaces the Japanese Windows faces by the metric-compatible IPA fonts
// (scripts/wine-env.sh), so texts take the room they take on a Japanese system.
// With VORNAKEL_DIALOG_PICTURES naming a folder (tools/dialog_pictures.sh sets it)
// a picture of every dialog and of the toolbar is saved there as well.
TEST(DialogPictures, EveryDialogShowsItsTextsInFull)
{
    const wchar_t* pictures = _wgetenv(L"VORNAKEL_DIALOG_PICTURES");
    // Pictures are saved only when the variable names a folder, not when it is unset or empty.
    const bool savePictures = pictures != nullptr && *pictures != L'\0';
    const std::wstring folder = savePictures ? pictures : L"";
    InitControlClasses();
    for (const ScreenCase& screen : ScreenCases()) {
        TemplateDialog dialog(screen.id);
        ASSERT_NE(dialog.get(), nullptr) << screen.name;
        FillSampleTexts(dialog.get(), screen);
        // The dialog is shown at (20, 20) at its template size. Its controls then count as
        // visible, which the check below relies on.
        SetWindowPos(dialog.get(), HWND_TOP, 20, 20, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
        if (savePictures) {
            // The dialog is brought to the front and given 700 ms of messages, so it is fully
            // painted before the screen is copied.
            SetForegroundWindow(dialog.get());
            PumpMessages(700);
            // Each byte of the ASCII case name is widened to one wide character to form the file
            // name.
            const std::wstring path =
                folder + L"\\" + std::wstring(screen.name, screen.name + strlen(screen.name)) + L".bmp";
            EXPECT_TRUE(SaveWindowPicture(dialog.get(), path)) << screen.name;
        }
        int checked = 0;
        for (HWND control : dialog.Children()) {
            // Hidden controls, such as the unused cancel buttons, are skipped; they are never
            // seen, so their text cannot be cut.
            if (!IsWindowVisible(control)) continue;
            ++checked;
            EXPECT_EQ(TextOverflow(control), 0) << screen.name << " control " << GetDlgCtrlID(control) << " cuts \""
                                                << Narrow(WindowText(control)) << "\"";
        }
        // At least one control has to be measured. Otherwise the test would pass without having
        // looked at the dialog.
        EXPECT_GT(checked, 0) << screen.name << " showed no control";
    }
    // The toolbar is built only for the picture; its layout has no text to measure.
    if (!savePictures) return;
    HWND frame = CreateToolbarSample();
    ASSERT_NE(frame, nullptr);
    ShowWindow(frame, SW_SHOW);
    PumpMessages(700);
    EXPECT_TRUE(SaveWindowPicture(frame, folder + L"\\toolbar.bmp"));
    DestroyWindow(frame);
}

// ---------------------------------------------------------------------------
// Manifest and version.

TEST(Manifest, SelectsCommonControls6AndDpiAwareness)
{
    // The manifest is read as resource 1 of type RT_MANIFEST, the number the loader reads for an
    // executable.
    std::string_view manifest = ResourceBytes(MAKEINTRESOURCEW(1), RT_MANIFEST);
    ASSERT_FALSE(manifest.empty());
    EXPECT_NE(manifest.find("Microsoft.Windows.Common-Controls"), std::string_view::npos);
    EXPECT_NE(manifest.find("version=\"6.0.0.0\""), std::string_view::npos);

    // The loader acted on it: comctl32.dll comes from the version 6 assembly
    // (the redirection exists and the loaded module lives in that assembly's
    // folder) and the process is DPI-aware.
    ACTCTX_SECTION_KEYED_DATA redirection{};
    redirection.cbSize = sizeof(redirection);
    // Flags 0 and a null section GUID search the active activation context. A DLL redirection for
    // comctl32.dll exists only when the manifest's dependency was honoured.
    EXPECT_TRUE(FindActCtxSectionStringW(0, nullptr, ACTIVATION_CONTEXT_SECTION_DLL_REDIRECTION, L"comctl32.dll",
                                         &redirection));
    // This makes sure comctl32.dll is loaded before its module path is asked.
    InitControlClasses();
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(GetModuleHandleW(L"comctl32.dll"), path, MAX_PATH);
    // The path is lowered because the case of folder names on disk can vary, and the substring
    // below is written in lower case.
    CharLowerW(path);
    EXPECT_NE(std::wstring(path).find(L"microsoft.windows.common-controls_6595b64144ccf1df_6."), std::wstring::npos)
        << Narrow(path);
    EXPECT_TRUE(IsProcessDPIAware());

    // Per-monitor awareness: v2 where the system reads dpiAwareness, the per-monitor
    // form of dpiAware on older systems.
    EXPECT_NE(manifest.find(">PerMonitorV2, PerMonitor</dpiAwareness>"), std::string_view::npos);
    EXPECT_NE(manifest.find(">true/pm</dpiAware>"), std::string_view::npos);
    using ContextFunction = DPI_AWARENESS_CONTEXT(WINAPI*)();
    using AwarenessFunction = DPI_AWARENESS(WINAPI*)(DPI_AWARENESS_CONTEXT);
    // Both functions are looked up at run time. On a system without them the awareness check is
    // skipped, while the manifest text checks above still hold.
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    const auto threadContext = reinterpret_cast<ContextFunction>(
        reinterpret_cast<void*>(GetProcAddress(user32, "GetThreadDpiAwarenessContext")));
    const auto awarenessOf = reinterpret_cast<AwarenessFunction>(
        reinterpret_cast<void*>(GetProcAddress(user32, "GetAwarenessFromDpiAwarenessContext")));
    if (threadContext != nullptr && awarenessOf != nullptr) {
        EXPECT_EQ(awarenessOf(threadContext()), DPI_AWARENESS_PER_MONITOR_AWARE) << "the loader read the awareness";
    }
}

TEST(VersionInfo, NamesTheProductAndVersion103)
{
    // version.dll is loaded at run time and its three functions are found by name, so the test
    // program does not link against it.
    HMODULE library = LoadLibraryW(L"version.dll");
    ASSERT_NE(library, nullptr);
    using SizeFn = DWORD(WINAPI*)(LPCWSTR, LPDWORD);
    using InfoFn = BOOL(WINAPI*)(LPCWSTR, DWORD, DWORD, LPVOID);
    using QueryFn = BOOL(WINAPI*)(LPCVOID, LPCWSTR, LPVOID*, PUINT);
    auto size = reinterpret_cast<SizeFn>(reinterpret_cast<void*>(GetProcAddress(library, "GetFileVersionInfoSizeW")));
    auto info = reinterpret_cast<InfoFn>(reinterpret_cast<void*>(GetProcAddress(library, "GetFileVersionInfoW")));
    auto query = reinterpret_cast<QueryFn>(reinterpret_cast<void*>(GetProcAddress(library, "VerQueryValueW")));
    ASSERT_TRUE(size && info && query);

    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    DWORD handle = 0;
    // The size call returns 0 on failure, and the ASSERT below stops the test on an empty block.
    // handle is only an out parameter that the call fills.
    std::vector<BYTE> block(size(path, &handle));
    ASSERT_FALSE(block.empty());
    ASSERT_TRUE(info(path, 0, static_cast<DWORD>(block.size()), block.data()));

    auto text = [&](const wchar_t* name) {
        wchar_t* value = nullptr;
        UINT length = 0;
        // The strings are looked up under one fixed language and code-page block. A value stored
        // under any other block reads as "(missing)".
        std::wstring key = std::wstring(L"\\StringFileInfo\\041104b0\\") + name;
        if (!query(block.data(), key.c_str(), reinterpret_cast<void**>(&value), &length) || !value)
            return std::string("(missing)");
        return Narrow(value);
    };
    EXPECT_EQ(text(L"ProductName"), "Vornakel");
    EXPECT_EQ(text(L"ProductVersion"), "1.03");
    EXPECT_EQ(text(L"FileVersion"), "1.03");

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(query(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    // MAKELONG(3, 1) puts 1 in the high word and 3 in the low word, giving 0x00010003, which is
    // version 1.03 as major 1, minor 3.
    EXPECT_EQ(fixed->dwProductVersionMS, MAKELONG(3, 1));
    EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(3, 1));
    // The function pointers are no longer used once the library is freed, so this happens at the
    // very end.
    FreeLibrary(library);
}

}  // namespace
