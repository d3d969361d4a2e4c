// The command-line record of the program: the standard record plus every path of
// the command line, in order.
#pragma once

#include "framework/command_line_info.h"
#include "framework/string_array.h"

class CMultiFileCommandLineInfo : public CCommandLineInfo {
public:
    // The standard parsing first, then every non-switch parameter joins m_paths.
    void ParseParam(const wchar_t* param, bool isSwitch, bool isLast) override;

    CStringArray m_paths;
};
