#include "app/init_dlg.h"

#include <shlobj.h>

#include <cwchar>
#include <iterator>
#include <string>

#include "app/find_opener.h"
#include "state/job_state.h"
#include "app/readme_dlg.h"
#include "app/shell_link.h"
#include "app/startup.h"
#include "dialogs/note_colours.h"
#include "framework/data_exchange.h"
#include "resources/resource_ids.h"

namespace {

constexpr COLORREF kThanksColour = RGB(0, 0, 192);
constexpr COLORREF kNoteColour = RGB(192, 0, 0);

}  // namespace

namespace app {

std::wstring ReadmeCommandLine(const wchar_t* readme, const wchar_t* viewer, size_t capacity)
{
    std::wstring commandLine = L"\"";
    if (_wcsicmp(readme, viewer) != 0) commandLine += std::wstring(viewer) + L"\" \"";
    commandLine += std::wstring(readme) + L"\"";
    if (commandLine.size() >= capacity) return std::wstring();
    return commandLine;
}

bool StartDetached(wchar_t* commandLine)
{
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(nullptr, commandLine, nullptr, nullptr, TRUE, CREATE_NEW_PROCESS_GROUP, nullptr, nullptr,
                        &startup, &started)) {
        return false;
    }
    CloseHandle(started.hProcess);
    CloseHandle(started.hThread);
    return true;
}

}  // namespace app

CInitDlg::CInitDlg(HWND parent) : CDialog(IDD_WELCOME, parent) {}

void CInitDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    dx->Control(IDC_WELCOME_SHORTCUT, m_shortcutCheck);
}

BOOL CInitDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // From a passing place (a ZIP's temporary folder, a stick) the program registers
    // nothing, the desktop shortcut included, and the note says what to do instead.
    const bool lasting = theJobState == nullptr || app::RegistersFromHere();
    wchar_t note[1024] = {};
    _snwprintf_s(note, _TRUNCATE, L"%s%s%s%s", L"【重要】\r\n",
                 L"　1.暗号キーは第三者に推測されにくいものにしてください。", lasting ? L"" : L"\r\n",
                 lasting ? L"" : app::kCopyToOwnFolderLine);
    SetItemText(IDC_WELCOME_NOTE, note);
    m_shortcutCheck.SetCheck(lasting ? BST_CHECKED : BST_UNCHECKED);
    m_shortcutCheck.EnableWindow(lasting ? TRUE : FALSE);
    CreateDesktopShortcut = lasting ? 1 : 0;
    return TRUE;  // the focus goes to the default button
}

void CInitDlg::OnOK()
{
    if (CreateDesktopShortcut != 0 && theJobState != nullptr) {
        app::WriteProgramShortcut(CSIDL_DESKTOPDIRECTORY, theJobState->ModulePath, app::kDesktopShortcutDescription);
    }
    EndDialog(IDOK);
}

const MessageMap* CInitDlg::GetMessageMap() const
{
    static const MessageEntry entries[] = {
        OnMessage<&CInitDlg::OnCtlColorStatic>(WM_CTLCOLORSTATIC),
        OnControl<&CInitDlg::OnShortcutClicked>(IDC_WELCOME_SHORTCUT, BN_CLICKED),
        OnCommand<&CInitDlg::OnReadmeClicked>(IDC_WELCOME_README),
    };
    static const MessageMap map{CDialog::GetMessageMap(), entries};
    return &map;
}

LRESULT CInitDlg::OnCtlColorStatic(WPARAM wParam, LPARAM lParam)
{
    const LRESULT brush = Default();
    HDC dc = reinterpret_cast<HDC>(wParam);
    switch (GetDlgCtrlID(reinterpret_cast<HWND>(lParam))) {
    case IDC_WELCOME_THANKS:
        dialogs::ColourNote(dc, kThanksColour);
        break;
    case IDC_WELCOME_NOTE:
        dialogs::ColourNote(dc, kNoteColour);
        break;
    default:
        break;
    }
    return brush;
}

void CInitDlg::OnShortcutClicked()
{
    CreateDesktopShortcut = m_shortcutCheck.GetCheck() == BST_CHECKED ? 1 : 0;
}

void CInitDlg::OnReadmeClicked()
{
    JobState& state = *theJobState;
    state.ReadmeViewerPath[0] = L'\0';
    state.ReadmeCommandLine[0] = L'\0';
    // Only a read-me file that can be read is handed to another program, which would
    // show an error for one that is missing (a program folder its user may not write
    // to has none) or that another program holds. The own viewer then shows the
    // read-me the program composes.
    if (app::ReadmeFileReadable(state.ReadmePath) && StartReadmeProgram()) return;
    // No readable file, no program for it, or the program could not be started: the
    // program's own viewer, in front of this dialog.
    CReadmeDlg viewer(m_hWnd);
    viewer.DoModal();
}

bool CInitDlg::StartReadmeProgram()
{
    JobState& state = *theJobState;
    if (app::FindOpener(state.ReadmePath, state.ReadmeViewerPath, kPathCapacity) != app::kOpenerFound) return false;
    const std::wstring commandLine =
        app::ReadmeCommandLine(state.ReadmePath, state.ReadmeViewerPath, std::size(state.ReadmeCommandLine));
    if (commandLine.empty()) return false;
    wcscpy_s(state.ReadmeCommandLine, commandLine.c_str());
    return app::StartDetached(state.ReadmeCommandLine);
}
