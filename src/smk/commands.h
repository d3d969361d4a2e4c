// The four commands. Each returns the exit status of its run (exit_status.h).
#pragma once

#include <string>

#include "smk/key_source.h"
#include "smk/options.h"

namespace smk {

int RunList(const Options& options, const Keys& keys, const std::string& headerKey);
int RunTest(const Options& options, const Keys& keys, const std::string& headerKey);
int RunExtract(const Options& options, const Keys& keys, const std::string& headerKey);
int RunCreate(const Options& options, const Keys& keys, const std::string& headerKey);

// The whole tool: parses `arguments` (after the program name), obtains the key and
// runs the command.
int RunTool(const std::vector<std::string>& arguments);

}  // namespace smk
