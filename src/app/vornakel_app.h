// The application object: prepares JobState and the main window, then hands over to
// the message loop, which delivers the one WM_RUNJOBS that runs and ends the program.
#pragma once

#include "framework/win_app.h"

class CVornakelApp : public CWinApp {
public:
    // Start-up in its fixed order. Returns FALSE when the main window cannot be made;
    // on a memory failure or a too old system it ends the process itself.
    BOOL InitInstance() override;

    // Writes the read-me (ReadmePath, Shift-JIS, app/readme_text.h) when nothing exists
    // at its path; an existing read-me is never rewritten. The text is composed in
    // WorkBuffer. True when it was written whole; a failed or short write leaves no
    // file. Start-up ignores the outcome: a folder that refuses the file (a program
    // folder its user may not write to) has none, and the welcome dialog shows the
    // composed read-me instead (CReadmeDlg).
    bool WriteReadme();

    const MessageMap* GetMessageMap() const override;

private:
    // Command 57664 (Help menu and toolbar): the about box, modal.
    void OnAppAbout();
    // Commands 57600 and 57601, the framework's new- and open-document commands: the
    // one document of the run holds no data and opens no file, so both keep it as
    // it is.
    void OnFileNew();
    void OnFileOpen();
};
