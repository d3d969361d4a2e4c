// Programs started under another Unix locale, and so with another ANSI code page.
// Wine takes a program's code page from the locale of the Unix process that starts
// Wine; a Windows program cannot choose it for the programs it starts (their Windows
// environment does not reach it). These programs are started through the Unix "env"
// and "wine" in the same prefix, so they share the scenario's Wine server and desktop.
#pragma once

#include "target_process.h"

#include <string>
#include <string_view>
#include <vector>

namespace e2e {

// Runs `program` (a Windows path) with the arguments under `locale` (for example
// "en_US.UTF-8", which must be generated on the machine) and returns at once. Wine
// hands back no handle of a program started this way: wait for its effect. Throws
// std::runtime_error when the Unix "env" cannot be started.
void RunUnderLocale(std::string_view locale, const std::wstring& program, const std::vector<std::wstring>& arguments);

// The same for a program to be driven: it is found among Wine's processes as the one
// of its file name that was not there before, and taken on as a TargetProcess. Throws
// std::runtime_error when it does not appear within kProcessTimeout.
TargetProcess StartUnderLocale(std::string_view locale, const std::wstring& program,
                               const std::vector<std::wstring>& arguments);

}  // namespace e2e
