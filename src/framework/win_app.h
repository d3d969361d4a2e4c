// CWinApp: the application object. It owns the main window pointer and the message
// loop; the program derives from it and prepares the run in InitInstance.
#pragma once

#include <windows.h>

#include <memory>
#include <vector>

#include "framework/cmd_target.h"

class CCommandLineInfo;
class CSingleDocTemplate;
class CWnd;

class CWinApp : public CCmdTarget {
public:
    CWinApp();
    ~CWinApp() override;
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    // The one application object of the process (null when none exists).
    static CWinApp* Current();

    // Runs the application: InitInstance, then the message loop when it succeeded.
    // Returns the process exit code.
    int Main(HINSTANCE instance);

    // Registers the common control classes the windows and dialogs use. Returns TRUE
    // to run the message loop.
    virtual BOOL InitInstance();
    // The message loop; returns when WM_QUIT arrives.
    virtual int Run();
    // Called when the loop ends or InitInstance fails; its result is the exit code.
    virtual int ExitInstance();
    // Called each time the message queue has become empty.
    virtual void OnIdle();

    // The application owns its document templates.
    void AddDocTemplate(std::unique_ptr<CSingleDocTemplate> docTemplate);

    // Parses the command line (m_commandLine, or the process's own when null).
    void ParseCommandLine(CCommandLineInfo& info);

    // Carries out the parsed shell command. The program only ever asks for a new
    // document: the first template makes document, frame and view, and the frame
    // becomes the main window. Any other command is refused (FALSE).
    BOOL ProcessShellCommand(CCommandLineInfo& info);

    const MessageMap* GetMessageMap() const override;

    // Offers a queued message to the framework windows from its target up to the
    // top-level window (accelerators, dialog keyboard navigation). True when taken.
    static bool PreTranslate(MSG* msg);

    CWnd* m_mainWnd = nullptr;
    HINSTANCE m_hInstance = nullptr;
    const wchar_t* m_commandLine = nullptr;

private:
    void OnAppExit();

    std::vector<std::unique_ptr<CSingleDocTemplate>> m_templates;
};
