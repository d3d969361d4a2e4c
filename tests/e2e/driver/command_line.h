// Builds a Windows command line that the runtime's splitter (and CommandLineToArgvW)
// turns back into exactly the given arguments.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace e2e {

// One argument in the form the splitter reads back unchanged: left bare when it has
// no space, tab, newline or double quote and is not empty; otherwise enclosed in
// double quotes, with every quote escaped and the backslashes before a quote or
// before the closing quote doubled.
std::wstring QuoteArgument(std::wstring_view argument);

// The program path (always quoted) followed by the quoted arguments, separated by
// single spaces.
std::wstring BuildCommandLine(std::wstring_view program, const std::vector<std::wstring>& arguments);

}  // namespace e2e
