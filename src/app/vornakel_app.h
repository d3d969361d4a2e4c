// The application object: prepares JobState and the main window, then hands over to
// the message loop, which delivers the one WM_RUNJOBS that runs and ends the program.
#pragma once

#include "framework/win_app.h"

class CVornakelApp : public CWinApp {
public:
    // Start-up in its fixed order. Returns FALSE when the main window cannot be made;
    // on a memory failure or a too old system it ends the process itself.
    BOOL InitInstance() override;
};
