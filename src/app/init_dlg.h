// The welcome dialog (template 136), shown when the program starts without inputs:
// thanks in dark blue, a button that opens the read-me (the default button, so Enter
// opens it), an important note in dark red, a line on reaching Send To on Windows 11
// (Shift + right-click, or "その他のオプションを確認"), and a check box, ticked at first,
// that makes OK put the program's shortcut on the desktop. Esc closes it without a
// shortcut; it has no close box.
#pragma once

#include "framework/controls.h"
#include "framework/dialog.h"

class CInitDlg : public CDialog {
public:
    explicit CInitDlg(HWND parent = nullptr);

    void DoDataExchange(CDataExchange* dx) override;
    // The note text in 1028; the check box ticked and CreateDesktopShortcut 1. From a
    // place the program does not register from (app::RegistersFromHere), the note
    // says to copy the program to a folder of its own, and the box is cleared and
    // disabled.
    BOOL OnInitDialog() override;
    // The desktop shortcut when CreateDesktopShortcut is 1 (silent on failure), then
    // the end of the dialog.
    void OnOK() override;
    const MessageMap* GetMessageMap() const override;

    // 1 while the check box is ticked: OK then makes the desktop shortcut.
    int CreateDesktopShortcut = 0;
    CButton m_shortcutCheck;  // 1024

private:
    LRESULT OnCtlColorStatic(WPARAM wParam, LPARAM lParam);
    void OnShortcutClicked();
    // Opens a readable read-me file with the program the system has for it, else
    // shows the read-me in CReadmeDlg; the welcome dialog stays open.
    void OnReadmeClicked();
    // Starts the program found for ReadmePath on it; false when there is none or it
    // could not be started.
    bool StartReadmeProgram();
};

namespace app {

// The command line that opens `readme` with `viewer` in ReadmeCommandLine form: the
// quoted read-me alone when the viewer is the read-me itself (a batch file), else the
// quoted viewer, a space and the quoted read-me. Empty when it does not fit
// `capacity` - 1 characters: a cut command line would name another file.
std::wstring ReadmeCommandLine(const wchar_t* readme, const wchar_t* viewer, size_t capacity);

// Starts `commandLine` as a new process (new process group, handles inherited, the
// caller's environment and folder) and closes its handles at once. False when it
// could not be started.
bool StartDetached(wchar_t* commandLine);

}  // namespace app
