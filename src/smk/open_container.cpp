/*
 * Builds the prefixes and paths shown in messages about a container, and turns a failed open or
 * trailing bytes into a message plus an exit status noted in the run's Outcome.
 */
#include "smk/open_container.h"

#include "smk/messages.h"
#include "smk/text_format.h"

namespace smk {

std::string About(const std::string& argument)
{
    // Standard input has no name, so "-" is shown as a label instead of going through
    // TerminalText.
    return (argument == "-" ? std::string("(standard input)") : TerminalText(argument)) + ": ";
}

std::string Shown(const std::u16string& text)
{
    return TerminalText(text);
}

std::string ShownPath(const fs::path& path)
{
    return TerminalText(PathText(path));
}

void NoteTrailingBytes(const std::string& argument, const ContainerReader& reader, Outcome& outcome)
{
    const int64_t trailing = reader.TrailingBytes();
    // A count of zero or below means nothing follows the entry, so there is no warning.
    if (trailing <= 0) return;
    Tell(About(argument) + "warning: " + std::to_string(trailing) +
         " bytes after the entry are not part of the container");
    outcome.Note(kExitPartly);
}

bool OpenContainerOrTell(const std::string& argument, ContainerReader& reader, const Keys& keys,
                         const std::string& headerKey, cipher::RunKeySource& runKeys, Outcome& outcome)
{
    std::string problem;
    const OpenResult result = argument == "-"
                                  ? reader.OpenStandardInput(keys, headerKey, runKeys, problem)
                                  : reader.Open(PathFromArgument(argument), keys, headerKey, runKeys, problem);
    if (result == OpenResult::Opened) return true;
    Tell(About(argument) + problem);
    // Status 2 outranks 1 in Outcome, so a refused container keeps the run at 2 whatever the later
    // containers do.
    outcome.Note(kExitRefused);
    return false;
}

}  // namespace smk
