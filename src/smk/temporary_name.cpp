/*
 * Builds the numbered temporary names and tries them in turn through the caller's callback. For
 * example, lead '.', process 4242 and number 3 give .smk.4242.3.smk-part.
 */
#include "smk/temporary_name.h"

#include "smk/platform.h"

namespace smk {

std::string TemporaryName(char lead, unsigned long process, unsigned n)
{
    return std::string(1, lead) + "smk." + std::to_string(process) + "." + std::to_string(n) + ".smk-part";
}

std::string FirstFreeTemporaryName(char lead, const std::function<NameTry(const std::string&)>& tryName,
                                   std::string& error)
{
    const unsigned long process = ProcessId();
    for (unsigned n = 0; n < kTemporaryNameTries; ++n) {
        std::string candidate = TemporaryName(lead, process, n);
        switch (tryName(candidate)) {
        case NameTry::Made:
            return candidate;
        case NameTry::Failed:
            // Failed ends the search at once. The try has already reported its error, so `error`
            // is left untouched.
            return {};
        case NameTry::Taken:
            break;
        }
    }
    error = "no free temporary name";
    return {};
}

}  // namespace smk
