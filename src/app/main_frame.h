// The main window: a frame with toolbar and status bar around the file-list view.
#pragma once

#include <span>

#include "framework/frame_wnd.h"
#include "framework/status_bar.h"
#include "framework/tool_bar.h"

// A file type the shell opens with the program: the extension and its own type name.
struct ShellFileType {
    const wchar_t* extension;
    const wchar_t* typeName;
};

// The containers of both formats: ".smk", and the sealed ".smkx" under a type name of
// its own (the same description, icon and open command), so that either opens with a
// double-click.
inline constexpr ShellFileType kContainerFileTypes[] = {{L".smk", L"SmokeFile"}, {L".smkx", L"SmokeFileX"}};

class CMainFrame : public CFrameWnd {
public:
    // The frame's own creation, then the bars. -1 (no main window) when the frame,
    // the toolbar or the status bar cannot be made. Then the toolbar is docked, and
    // the file types of kContainerFileTypes and the Send To entry are written for this
    // program file when it lies in a lasting place (app::RegistersFromHere).
    int OnCreate(CREATESTRUCTW* create) override;

    // Makes the program reachable from the shell: the default values of `extension`
    // (= `typeName`), of `typeName` (= `description`), of its DefaultIcon (ModulePath
    // ",0"), shell ("open") and shell\open\command (= `openCommand`), each under
    // HKEY_CLASSES_ROOT or, where that is refused, per user; a value that already holds
    // exactly its text is left as it is. When any value was not right, the shell hears
    // that associations changed. Then the Send To folder gets the program's shortcut
    // (an identical one is left as it is). Every step is tried whatever happened before;
    // every failure is silent.
    void RegisterFileType(const wchar_t* extension, const wchar_t* typeName, const wchar_t* description,
                          const wchar_t* openCommand);
    // The same for several file types at once: the values of each type, one notice to
    // the shell when any of them changed, and the Send To shortcut once.
    void RegisterFileTypes(std::span<const ShellFileType> types, const wchar_t* description,
                           const wchar_t* openCommand);

    // WM_QUERYENDSESSION: FALSE while a run is in progress (the run gave the system
    // its reason, os/session_end.h), else TRUE.
    LRESULT OnQueryEndSession(WPARAM wParam, LPARAM lParam);
    // WM_ENDSESSION: when the session ends during a run (wParam TRUE), what the run
    // created is undone as on Cancel and the process ends with exit code 0, before
    // the answer lets the system end it in the middle of a file.
    LRESULT OnEndSession(WPARAM wParam, LPARAM lParam);
    const MessageMap* GetMessageMap() const override;

    CToolBar m_toolBar;
    CStatusBar m_statusBar;
};
