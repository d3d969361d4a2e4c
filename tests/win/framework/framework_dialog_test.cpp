// Dialogs from numbered templates: data exchange by control number in both
// directions, control members that follow the current window, modal and modeless
// ownership, and colour handlers that build on the default answer. Template 130 (two
// edits and a check box) serves as the test bed.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "framework/controls.h"
#include "framework/data_exchange.h"
#include "framework/dialog.h"
#include "resources/resource_ids.h"
#include "ui_test_helpers.h"

namespace {

// The note title's text colour; the colour test compares the DC against this same constant, so
// changing it changes both the handler and the expectation.
constexpr COLORREF kBlue = RGB(0, 0, 192);

// Binds two control members and two value members to the IDD_ENCRYPT_KEY template through
// DoDataExchange, counts OnOK calls, and adds one static-colour handler to the inherited message
// map.
class ExchangeDialog : public CDialog {
public:
    ExchangeDialog(HWND parent = nullptr) : CDialog(IDD_ENCRYPT_KEY, parent) {}

    // Starts as "initial": the opening test expects this text in the edit, and the modal test
    // expects it back after Cancel or Escape.
    std::wstring m_keyText = L"initial";
    // Starts checked, so the opening test can see it in the check box and the read-back test can
    // see it change to unchecked.
    int m_gather = BST_CHECKED;
    CEdit m_keyEdit;
    CButton m_gatherCheck;
    // Expected to be 1 after OK or Enter and 0 after Cancel or Escape.
    int m_okCalls = 0;

    // The base exchange runs first. Control attaches each control member to the current window's
    // child, which lets the members follow a re-created dialog. Text and Check then move values in
    // whichever direction UpdateData asks for.
    void DoDataExchange(CDataExchange* dx) override
    {
        CDialog::DoDataExchange(dx);
        dx->Control(IDC_KEY_EDIT, m_keyEdit);
        dx->Control(IDC_GATHER_CHECK, m_gatherCheck);
        dx->Text(IDC_KEY_EDIT, m_keyText);
        dx->Check(IDC_GATHER_CHECK, m_gather);
    }

    void OnOK() override
    {
        // The count is taken before the base runs, so it is recorded whatever the base does next.
        ++m_okCalls;
        CDialog::OnOK();
    }

    const MessageMap* GetMessageMap() const override
    {
        // The entries and the map are function-local statics, so they are built once. The map is
        // chained to CDialog's map, so messages not listed here fall through to the base.
        static const MessageEntry entries[] = {
            OnMessage<&ExchangeDialog::OnCtlColorStatic>(WM_CTLCOLORSTATIC),
        };
        static const MessageMap map{CDialog::GetMessageMap(), entries};
        return &map;
    }

    // The default colours first, then a dark blue text for the first note line.
    LRESULT OnCtlColorStatic(WPARAM wParam, LPARAM lParam)
    {
        // Default() runs first so the default handling picks the brush and the colours. The blue
        // is laid on top, and the returned brush stays the default one; the colour test checks
        // exactly that.
        const LRESULT brush = Default();
        // For WM_CTLCOLORSTATIC, lParam is the control's window and wParam is its DC.
        if (GetDlgCtrlID(reinterpret_cast<HWND>(lParam)) == IDC_KEY_NOTE_TITLE) {
            SetTextColor(reinterpret_cast<HDC>(wParam), kBlue);
        }
        return brush;
    }
};

// A plain top-level window to own dialogs.
class OwnerWindow {
public:
    OwnerWindow()
        : m_hwnd(CreateWindowExW(0, L"STATIC", L"owner", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr,
                                 nullptr, nullptr))
    {}
    // The owner window is destroyed when the test's scope ends, so no test leaves an owner window
    // behind.
    ~OwnerWindow() { DestroyWindow(m_hwnd); }
    HWND get() const { return m_hwnd; }

private:
    HWND m_hwnd;
};

TEST(FrameworkDialog, OpeningWritesTheMembersIntoTheControls)
{
    ExchangeDialog dialog;
    ASSERT_TRUE(dialog.Create(IDD_ENCRYPT_KEY));
    EXPECT_EQ(dialog.GetItemText(IDC_KEY_EDIT), L"initial");
    EXPECT_EQ(dialog.m_gatherCheck.GetCheck(), BST_CHECKED);
    EXPECT_EQ(dialog.m_keyEdit.m_hWnd, dialog.GetDlgItem(IDC_KEY_EDIT));
    EXPECT_EQ(dialog.m_gatherCheck.m_hWnd, dialog.GetDlgItem(IDC_GATHER_CHECK));
}

TEST(FrameworkDialog, UpdateDataReadsTheControlsIntoTheMembers)
{
    ExchangeDialog dialog;
    ASSERT_TRUE(dialog.Create(IDD_ENCRYPT_KEY));
    // These calls change only the controls. The members stay as they were until UpdateData(TRUE)
    // copies the controls into them.
    dialog.SetItemText(IDC_KEY_EDIT, L"typed");
    dialog.m_gatherCheck.SetCheck(BST_UNCHECKED);
    EXPECT_TRUE(dialog.UpdateData(TRUE));
    EXPECT_EQ(dialog.m_keyText, L"typed");
    EXPECT_EQ(dialog.m_gather, BST_UNCHECKED);
}

TEST(FrameworkDialog, ControlMembersFollowTheCurrentWindow)
{
    ExchangeDialog dialog;
    ASSERT_TRUE(dialog.Create(IDD_ENCRYPT_KEY));
    HWND firstEdit = dialog.m_keyEdit.m_hWnd;
    // Destroying the dialog clears its own handle and the handles of its control members.
    dialog.DestroyWindow();
    EXPECT_EQ(dialog.m_hWnd, nullptr);
    EXPECT_EQ(dialog.m_keyEdit.m_hWnd, nullptr);

    ASSERT_TRUE(dialog.Create(IDD_ENCRYPT_KEY));
    EXPECT_NE(dialog.m_keyEdit.m_hWnd, nullptr);
    EXPECT_EQ(dialog.m_keyEdit.m_hWnd, dialog.GetDlgItem(IDC_KEY_EDIT));
    // The first edit died with the first window, so the member must now hold a different, live
    // handle.
    EXPECT_FALSE(IsWindow(firstEdit));
}

TEST(FrameworkDialog, ModalOkReadsTheControlsAndCancelLeavesTheMembers)
{
    // Buttons, and the keys the dialog's own loop turns into them.
    struct EndCase {
        // When button is 0, the case posts key to the edit instead of clicking a button.
        int button;  // clicked, or 0 for a key
        WPARAM key;
        INT_PTR result;
        const wchar_t* keyAfter;
    };
    const EndCase cases[] = {{IDOK, 0, IDOK, L"changed"},
                             {IDCANCEL, 0, IDCANCEL, L"initial"},
                             {0, VK_RETURN, IDOK, L"changed"},
                             {0, VK_ESCAPE, IDCANCEL, L"initial"}};
    for (const EndCase& c : cases) {
        // The trace shows the button id, or the key code when there is no button.
        SCOPED_TRACE(c.button != 0 ? c.button : static_cast<int>(c.key));
        ExchangeDialog dialog;
        const INT_PTR result = RunModal([&] { return dialog.DoModal(); },
                                        [&](HWND hwnd) {
                                            HWND edit = GetDlgItem(hwnd, IDC_KEY_EDIT);
                                            // The edit is changed in every case before the dialog
                                            // ends, so keyAfter shows whether the dialog read the
                                            // controls back.
                                            SetWindowTextW(edit, L"changed");
                                            if (c.button != 0) {
                                                // BM_CLICK is sent synchronously. Keys are posted,
                                                // so the dialog's own loop turns them into OK or
                                                // Cancel.
                                                SendMessageW(GetDlgItem(hwnd, c.button), BM_CLICK, 0, 0);
                                            } else {
                                                PostMessageW(edit, WM_KEYDOWN, c.key, 0);
                                            }
                                        });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(dialog.m_keyText, c.keyAfter);
        EXPECT_EQ(dialog.m_okCalls, c.result == IDOK ? 1 : 0);
        // A modal run that has ended leaves the dialog's handle null.
        EXPECT_EQ(dialog.m_hWnd, nullptr);
    }
}

TEST(FrameworkDialog, ModalDialogDisablesItsOwnerWhileOpen)
{
    OwnerWindow owner;
    ExchangeDialog dialog(owner.get());
    HWND seenOwner = nullptr;
    BOOL ownerEnabledWhileOpen = TRUE;
    RunModal([&] { return dialog.DoModal(); },
             [&](HWND hwnd) {
                 // Both the owner and its enabled state are read while the dialog is still open.
                 seenOwner = GetWindow(hwnd, GW_OWNER);
                 ownerEnabledWhileOpen = IsWindowEnabled(owner.get());
                 SendMessageW(hwnd, WM_COMMAND, IDCANCEL, 0);
             });
    EXPECT_EQ(seenOwner, owner.get());
    EXPECT_FALSE(ownerEnabledWhileOpen);
    // Once the dialog closes, the owner is enabled again.
    EXPECT_TRUE(IsWindowEnabled(owner.get()));
}

TEST(FrameworkDialog, OwnerDisabledBeforehandStaysDisabledAfterTheModalDialog)
{
    // The progress dialog disables the main window for the whole run; a modal dialog
    // shown meanwhile must not enable it when it ends.
    OwnerWindow owner;
    EnableWindow(owner.get(), FALSE);
    ExchangeDialog dialog(owner.get());
    bool acted = false;
    // The test requires acted to be true, which shows the callback ran and so the dialog really
    // opened before the owner's state is judged.
    RunModal([&] { return dialog.DoModal(); }, [&](HWND hwnd) { SendMessageW(hwnd, WM_COMMAND, IDCANCEL, 0); }, &acted);
    EXPECT_TRUE(acted);
    EXPECT_FALSE(IsWindowEnabled(owner.get()));
}

TEST(FrameworkDialog, ModelessDialogIsOwnedByTheGivenParent)
{
    OwnerWindow owner;
    ExchangeDialog dialog;
    ASSERT_TRUE(dialog.Create(IDD_ENCRYPT_KEY, owner.get()));
    EXPECT_EQ(GetWindow(dialog.m_hWnd, GW_OWNER), owner.get());
    // m_parentWnd records the parent that was passed to Create.
    EXPECT_EQ(dialog.m_parentWnd, owner.get());
}

TEST(FrameworkDialog, MissingTemplateFailsBothWays)
{
    // The test expects no template under 4242: DoModal gives -1, and Create gives false and leaves
    // the handle null.
    CDialog modal(4242);
    EXPECT_EQ(modal.DoModal(), -1);
    CDialog modeless;
    EXPECT_FALSE(modeless.Create(4242));
    EXPECT_EQ(modeless.m_hWnd, nullptr);
}

TEST(FrameworkDialog, ColourHandlerBuildsOnTheDefaultAnswer)
{
    ExchangeDialog dialog;
    ASSERT_TRUE(dialog.Create(IDD_ENCRYPT_KEY));
    HDC dc = GetDC(dialog.m_hWnd);

    HWND note = dialog.GetDlgItem(IDC_KEY_NOTE_TITLE);
    // The DC's colour is reset to a marker before each message, so the test can see whether the
    // handler changed it.
    SetTextColor(dc, RGB(1, 2, 3));
    const LRESULT noteBrush =
        SendMessageW(dialog.m_hWnd, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(note));
    EXPECT_EQ(GetTextColor(dc), kBlue);

    HWND label = dialog.GetDlgItem(IDC_KEY_LABEL);
    SetTextColor(dc, RGB(1, 2, 3));
    const LRESULT labelBrush =
        SendMessageW(dialog.m_hWnd, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(label));
    // DefWindowProcW is called directly to get the default brush that both handler answers are
    // compared against.
    const LRESULT defaultBrush =
        DefWindowProcW(dialog.m_hWnd, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(label));
    // The label is not the note title, so it keeps the default text colour instead of the blue.
    EXPECT_EQ(GetTextColor(dc), GetSysColor(COLOR_WINDOWTEXT));
    EXPECT_NE(noteBrush, 0);
    EXPECT_EQ(noteBrush, defaultBrush);
    EXPECT_EQ(labelBrush, defaultBrush);
    ReleaseDC(dialog.m_hWnd, dc);
}

}  // namespace
