// The command line of the tool: a command name, its options and its operands.
// Keys are never taken from the command line (SMK_KEY, --key-file or the terminal).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace smk {

enum class Command { List, Test, Extract, Create };

struct Options {
    Command command = Command::List;
    bool help = false;
    bool json = false;        // list
    bool quiet = false;       // no progress line, no summary
    bool overwrite = false;   // extract, create: replace existing files
    bool sealed = false;      // create: the sealed format (".smkx") under a passphrase
    std::string keyFile;      // --key-file
    std::string destination;  // extract -C
    std::string output;       // create -o
    std::string eachFolder;   // create --each
    std::vector<std::string> operands;
};

struct ParsedArguments {
    bool ok = false;
    std::string problem;        // why the command line was refused
    bool topLevelHelp = false;  // "smk --help" or "smk help"
    bool version = false;       // "smk --version"
    Options options;
};

// Parses the arguments after the program name. "--" ends the options; single-letter
// options may be grouped ("-qC DIR", "-qCDIR"); "-" is an operand (standard input).
ParsedArguments ParseArguments(const std::vector<std::string>& arguments);

// The usage texts: the whole tool, and one command.
std::string ToolUsage();
std::string CommandUsage(Command command);
std::string VersionText();

}  // namespace smk
