// Messages of the tool: one line each on standard error, prefixed "smk: ".
#pragma once

#include <string>

namespace smk {

void Tell(const std::string& line);

}  // namespace smk
