/*
 * Parses command-line arguments into a CCommandLineInfo. ParseCommandLineText splits the text and
 * hands each argument after the program name to ParseParam, which routes it to the switch or path
 * parser and, on the last argument, fixes the shell command and the splash flag. With no argument
 * after the program name, FinishParsing never runs and the defaults stay.
 */
#include "framework/command_line_info.h"

#include <windows.h>
#include <shellapi.h>

#include <cwchar>

void CCommandLineInfo::ParseParam(const wchar_t* param, bool isSwitch, bool isLast)
{
    if (isSwitch) {
        ParseSwitch(param);
    } else {
        ParsePath(param);
    }
    if (isLast) FinishParsing();
}

void CCommandLineInfo::ParseSwitch(const wchar_t* name)
{
    if (std::wcscmp(name, L"pt") == 0) {
        m_shellCommand = FilePrintTo;
    } else if (std::wcscmp(name, L"p") == 0) {
        m_shellCommand = FilePrint;
    } else if (std::wcscmp(name, L"dde") == 0) {
        m_shellCommand = FileDDE;
    } else if (_wcsicmp(name, L"Register") == 0 || _wcsicmp(name, L"Regserver") == 0) {
        m_shellCommand = AppRegister;
    } else if (_wcsicmp(name, L"Unregister") == 0 || _wcsicmp(name, L"Unregserver") == 0) {
        m_shellCommand = AppUnregister;
    } else if (_wcsicmp(name, L"Embedding") == 0) {
        m_runEmbedded = true;
        // FinishParsing sets the splash flag again from both run flags anyway.
        m_showSplash = false;
    } else if (_wcsicmp(name, L"Automation") == 0) {
        m_runAutomated = true;
        m_showSplash = false;
    }
}

void CCommandLineInfo::ParsePath(const wchar_t* path)
{
    // Example: "/pt a.txt P D X" gives file a.txt, printer P, driver D, port X; any further path
    // is dropped, and without "/pt" every path after the first is.
    if (m_fileName.empty()) {
        m_fileName = path;
    } else if (m_shellCommand == FilePrintTo && m_printerName.empty()) {
        m_printerName = path;
    } else if (m_shellCommand == FilePrintTo && m_driverName.empty()) {
        m_driverName = path;
    } else if (m_shellCommand == FilePrintTo && m_portName.empty()) {
        m_portName = path;
    }
}

void CCommandLineInfo::FinishParsing()
{
    if (m_shellCommand == FileNew && !m_fileName.empty()) m_shellCommand = FileOpen;
    // The splash flag is derived here from both run flags, overriding whatever earlier steps set.
    m_showSplash = !m_runEmbedded && !m_runAutomated;
}

void ParseCommandLineText(const wchar_t* commandLine, CCommandLineInfo& info)
{
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(commandLine, &count);
    // When the split fails, `info` keeps its defaults.
    if (arguments == nullptr) return;
    for (int index = 1; index < count; ++index) {
        const wchar_t* argument = arguments[index];
        // An empty quoted argument has a zero first character, so it counts as a path; a lone "/"
        // is a switch with an empty name, which is ignored.
        const bool isSwitch = argument[0] == L'-' || argument[0] == L'/';
        info.ParseParam(isSwitch ? argument + 1 : argument, isSwitch, index == count - 1);
    }
    LocalFree(arguments);
}
