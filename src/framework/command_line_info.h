// The standard command-line record and its parser. Arguments that start with "-" or
// "/" are switches; every other argument is a path.
//
//   "p" print, "pt" print to (the next three paths: printer, driver, port),
//   "dde" (these three compared case-sensitively); "Register"/"Regserver" and
//   "Unregister"/"Unregserver" (any letter case) change the shell command;
//   "Embedding" and "Automation" (any letter case) only set their flags; any other
//   switch is ignored. The first path is the file name. After the last argument the
//   shell command becomes FileOpen when no switch changed it and a file name was seen.
#pragma once

#include <string>

class CCommandLineInfo {
public:
    enum ShellCommand {
        FileNew,
        FileOpen,
        FilePrint,
        FilePrintTo,
        FileDDE,
        AppRegister,
        AppUnregister,
    };

    virtual ~CCommandLineInfo() = default;

    // One argument: `param` without its switch character when `isSwitch`; `isLast`
    // for the last argument of the command line.
    virtual void ParseParam(const wchar_t* param, bool isSwitch, bool isLast);

    ShellCommand m_shellCommand = FileNew;
    std::wstring m_fileName;
    std::wstring m_printerName;
    std::wstring m_driverName;
    std::wstring m_portName;
    bool m_showSplash = true;
    bool m_runEmbedded = false;
    bool m_runAutomated = false;

private:
    void ParseSwitch(const wchar_t* name);
    void ParsePath(const wchar_t* path);
    void FinishParsing();
};

// Splits `commandLine` (program name first) with the usual quoting rules and hands
// every argument after the program name to `info`.
void ParseCommandLineText(const wchar_t* commandLine, CCommandLineInfo& info);
