/*
 * After the standard parsing, collects every non-switch parameter in order.
 */
#include "app/multi_file_command_line_info.h"

void CMultiFileCommandLineInfo::ParseParam(const wchar_t* param, bool isSwitch, bool isLast)
{
    CCommandLineInfo::ParseParam(param, isSwitch, isLast);
    if (!isSwitch) m_paths.Append(param);
}
