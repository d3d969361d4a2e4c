#include "app/vornakel_app.h"

#include "app/main_frame.h"
#include "app/multi_file_command_line_info.h"
#include "app/startup.h"
#include "app/vornakel_doc.h"
#include "app/vornakel_view.h"
#include "framework/doc_template.h"
#include "resources/resource_ids.h"

BOOL CVornakelApp::InitInstance()
{
    CWinApp::InitInstance();
    AddDocTemplate(MakeSingleDocTemplate<CVornakelDoc, CMainFrame, CVornakelView>(IDR_MAINFRAME));

    CMultiFileCommandLineInfo commandLine;
    ParseCommandLine(commandLine);

    if (!app::CreateJobState()) return FALSE;
    app::TakeInputPaths(commandLine);
    if (!app::CheckOsVersion()) return FALSE;
    app::FillPathsAndTexts();

    // Makes document, main frame and view; the view's initial update posts WM_RUNJOBS.
    if (!ProcessShellCommand(commandLine)) return FALSE;
    m_mainWnd->ShowWindow(SW_SHOWMINIMIZED);
    m_mainWnd->UpdateWindow();
    return TRUE;
}
