// The numbered names of the tool's named temporaries, and the one loop that looks for
// a free one: "<lead>smk.<process>.<n>.smk-part" for n = 0, 1, ... The lead character
// is the platform's: "." hides the file on Linux, "~" marks it as a temporary on
// Windows, where a leading dot hides nothing.
#pragma once

#include <functional>
#include <string>

namespace smk {

// How many numbers are tried before the search gives up.
inline constexpr unsigned kTemporaryNameTries = 10000;

// The temporary name number `n` of process `process`.
std::string TemporaryName(char lead, unsigned long process, unsigned n);

// What one try to create (or link) a file under a candidate name came to.
enum class NameTry {
    Made,   // the file has the name now
    Taken,  // something has that name already: the next number is tried
    Failed  // any other failure: the search ends, the try has reported why
};

// Calls `tryName` with this process's temporary names, from number 0 on, until a try
// comes to Made (the name is returned) or Failed (an empty name is returned, and the
// system's error state is left as the failed try left it). When every number is
// taken, the name is empty and `error` says so.
std::string FirstFreeTemporaryName(char lead, const std::function<NameTry(const std::string&)>& tryName,
                                   std::string& error);

}  // namespace smk
