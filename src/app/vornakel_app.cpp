#include "app/vornakel_app.h"

#include "app/about_dlg.h"
#include "app/main_frame.h"
#include "app/multi_file_command_line_info.h"
#include "app/one_run.h"
#include "app/startup.h"
#include "app/vornakel_doc.h"
#include "app/vornakel_view.h"
#include "os/com_apartment.h"
#include "os/platform_seams.h"
#include "state/job_state.h"
#include "framework/string_array.h"
#include "framework/doc_template.h"
#include "resources/resource_ids.h"

BOOL CVornakelApp::InitInstance()
{
    CWinApp::InitInstance();
    // This is the user-interface thread: the shell's dialogs and the shortcuts use the
    // component system here, and the extensions those dialogs load expect the
    // apartment to stay. It is entered once and never left: the program always ends
    // by ending its process (ExitProcess, called by the dispatcher or by the run-time
    // library when the entry point returns), and the system then releases it.
    os::ComReadyOnThisThread();
    AddDocTemplate(MakeSingleDocTemplate<CVornakelDoc, CMainFrame, CVornakelView>(IDR_MAINFRAME));

    CMultiFileCommandLineInfo commandLine;
    ParseCommandLine(commandLine);

    if (!app::CreateJobState()) return FALSE;
    app::TakeInputPaths(commandLine);
    if (!app::CheckOsVersion()) return FALSE;
    app::FillPathsAndTexts();
    // Containers opened together in Explorer start one process each: a later one
    // hands its containers to the first and ends here, without a window.
    if (app::TakeStartRole(*theJobState->InputPaths) == app::StartRole::HandedOver) {
        state::FreeJobState();
        os::EndProcess(0);
        return FALSE;
    }
    WriteReadme();  // before the main window exists; its outcome does not matter

    // Makes document, main frame and view; the view's initial update posts WM_RUNJOBS.
    if (!ProcessShellCommand(commandLine)) return FALSE;
    m_mainWnd->ShowWindow(SW_SHOWMINIMIZED);
    m_mainWnd->UpdateWindow();
    return TRUE;
}

const MessageMap* CVornakelApp::GetMessageMap() const
{
    static const MessageEntry entries[] = {
        OnCommand<&CVornakelApp::OnAppAbout>(ID_APP_ABOUT),
        OnCommand<&CVornakelApp::OnFileNew>(ID_FILE_NEW),
        OnCommand<&CVornakelApp::OnFileOpen>(ID_FILE_OPEN),
    };
    static const MessageMap map{CWinApp::GetMessageMap(), entries};
    return &map;
}

void CVornakelApp::OnAppAbout()
{
    CAboutDlg about;
    about.DoModal();
}

void CVornakelApp::OnFileNew() {}

void CVornakelApp::OnFileOpen() {}
