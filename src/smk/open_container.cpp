#include "smk/open_container.h"

#include "smk/messages.h"
#include "smk/utf_text.h"

namespace smk {

std::string About(const std::string& argument)
{
    return argument + ": ";
}

std::string Shown(const std::u16string& text)
{
    std::string shown = Utf16ToUtf8(text);
    for (char& ch : shown) {
        if (static_cast<unsigned char>(ch) < 0x20) ch = '?';  // a name cannot break the line
    }
    return shown;
}

bool OpenContainerOrTell(const std::string& argument, ContainerReader& reader, const std::string& key,
                         const std::string& headerKey, Outcome& outcome)
{
    std::string problem;
    const OpenResult result = reader.Open(PathFromArgument(argument), key, headerKey, problem);
    if (result == OpenResult::Opened) return true;
    Tell(About(argument) + problem);
    outcome.Note(kExitRefused);
    return false;
}

}  // namespace smk
