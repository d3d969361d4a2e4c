#include "app/main_frame.h"

#include <commctrl.h>
#include <shlobj.h>

#include <cwchar>
#include <iterator>
#include <string>

#include "state/job_state.h"
#include "app/registry_text.h"
#include "app/shell_link.h"
#include "app/startup.h"
#include "os/code_page.h"
#include "os/platform_seams.h"
#include "os/session_end.h"
#include "resources/resource_ids.h"

namespace {

// The message pane, then the kana, caps lock, num lock and scroll lock indicators.
constexpr UINT kIndicators[] = {0, ID_INDICATOR_KANA, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};

// The five values of one file type; true when any of them had to be written. Each
// value is written whatever happened to the one before. A value that already holds
// its text is not written again.
bool UpdateFileTypeValues(const ShellFileType& fileType, const wchar_t* description, const std::wstring& icon,
                          const wchar_t* openCommand)
{
    const std::wstring type = fileType.typeName;
    bool changed = false;
    changed |= app::UpdateClassesText(fileType.extension, fileType.typeName);
    changed |= app::UpdateClassesText(type.c_str(), description);
    changed |= app::UpdateClassesText((type + L"\\DefaultIcon").c_str(), icon.c_str());
    changed |= app::UpdateClassesText((type + L"\\shell").c_str(), L"open");
    changed |= app::UpdateClassesText((type + L"\\shell\\open\\command").c_str(), openCommand);
    return changed;
}

}  // namespace

int CMainFrame::OnCreate(CREATESTRUCTW* create)
{
    if (CFrameWnd::OnCreate(create) == -1) return -1;
    if (!m_toolBar.Create(m_hWnd, TBSTYLE_FLAT | TBSTYLE_TOOLTIPS | CCS_TOP, IDW_TOOLBAR) ||
        !m_toolBar.LoadToolBar(IDR_MAINFRAME)) {
        return -1;
    }
    if (!m_statusBar.Create(m_hWnd, SBARS_SIZEGRIP, IDW_STATUS_BAR) ||
        !m_statusBar.SetIndicators(kIndicators, static_cast<int>(std::size(kIndicators)))) {
        return -1;
    }
    m_toolBar.EnableDocking(kAlignAny);
    EnableDocking(kAlignAny);
    DockControlBar(m_toolBar);

    // Every start from a lasting place points the file type and the Send To entry at
    // this program file; a program in a ZIP's temporary folder or on a stick would
    // leave them pointing at nothing.
    if (theJobState != nullptr && app::RegistersFromHere()) {
        wchar_t openCommand[512] = {};
        _snwprintf_s(openCommand, std::size(openCommand), _TRUNCATE, L"\"%s\" \"%%1\"", theJobState->ModulePath);
        RegisterFileTypes(kContainerFileTypes, os::FromAnsi(theJobState->TitleText).c_str(), openCommand);
    }
    return 0;
}

void CMainFrame::RegisterFileType(const wchar_t* extension, const wchar_t* typeName, const wchar_t* description,
                                  const wchar_t* openCommand)
{
    const ShellFileType one[] = {{extension, typeName}};
    RegisterFileTypes(one, description, openCommand);
}

void CMainFrame::RegisterFileTypes(std::span<const ShellFileType> types, const wchar_t* description,
                                   const wchar_t* openCommand)
{
    const std::wstring icon = std::wstring(theJobState->ModulePath) + L",0";
    // The shell hears of a change only when there was one: the notice makes it reload
    // its file types, which is wasted work at every start when nothing changed.
    bool changed = false;
    for (const ShellFileType& type : types) changed |= UpdateFileTypeValues(type, description, icon, openCommand);
    if (changed) SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
    app::WriteProgramShortcut(CSIDL_SENDTO, theJobState->ModulePath, L"");
}

LRESULT CMainFrame::OnQueryEndSession(WPARAM, LPARAM)
{
    return os::IsRunInProgress() ? FALSE : TRUE;
}

LRESULT CMainFrame::OnEndSession(WPARAM wParam, LPARAM)
{
    if (wParam == FALSE || !os::IsRunInProgress()) return 0;
    os::UndoRunForSessionEnd();
    os::EndProcess(0);
    return 0;
}

const MessageMap* CMainFrame::GetMessageMap() const
{
    static const MessageEntry entries[] = {
        OnMessage<&CMainFrame::OnQueryEndSession>(WM_QUERYENDSESSION),
        OnMessage<&CMainFrame::OnEndSession>(WM_ENDSESSION),
    };
    static const MessageMap map{CFrameWnd::GetMessageMap(), entries};
    return &map;
}
