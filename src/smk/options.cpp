#include "smk/options.h"

#include <map>

namespace smk {

namespace {

const std::map<std::string, Command> kCommands = {
    {"list", Command::List}, {"test", Command::Test}, {"extract", Command::Extract}, {"create", Command::Create}};

bool Allows(Command command, const std::string& option)
{
    if (option == "--help" || option == "-h" || option == "-q" || option == "--quiet" || option == "--key-file") {
        return true;
    }
    switch (command) {
    case Command::List:
        return option == "--json";
    case Command::Test:
        return false;
    case Command::Extract:
        return option == "-C" || option == "--overwrite";
    case Command::Create:
        return option == "-o" || option == "--each" || option == "--overwrite";
    }
    return false;
}

bool TakesValue(const std::string& option)
{
    return option == "--key-file" || option == "-C" || option == "-o" || option == "--each";
}

void Apply(Options& options, const std::string& option, const std::string& value)
{
    if (option == "--help" || option == "-h") options.help = true;
    if (option == "-q" || option == "--quiet") options.quiet = true;
    if (option == "--json") options.json = true;
    if (option == "--overwrite") options.overwrite = true;
    if (option == "--key-file") options.keyFile = value;
    if (option == "-C") options.destination = value;
    if (option == "-o") options.output = value;
    if (option == "--each") options.eachFolder = value;
}

ParsedArguments Refuse(std::string problem)
{
    ParsedArguments parsed;
    parsed.problem = std::move(problem);
    return parsed;
}

// The checks that need all options: what each command must have.
std::string MissingPiece(const Options& options)
{
    if (options.help) return "";
    if (options.operands.empty()) {
        return options.command == Command::Create ? "no PATH to put into a container" : "no CONTAINER given";
    }
    if (options.command == Command::Create) {
        if (options.output.empty() == options.eachFolder.empty()) return "give either -o OUT.smk or --each DIR";
    }
    return "";
}

}  // namespace

ParsedArguments ParseArguments(const std::vector<std::string>& arguments)
{
    if (arguments.empty()) return Refuse("no command given");
    const std::string& name = arguments[0];
    if (name == "--help" || name == "-h" || name == "help") {
        ParsedArguments parsed;
        parsed.ok = true;
        parsed.topLevelHelp = true;
        return parsed;
    }
    const auto command = kCommands.find(name);
    if (command == kCommands.end()) return Refuse("unknown command '" + name + "'");

    Options options;
    options.command = command->second;
    bool optionsEnded = false;
    for (std::size_t at = 1; at < arguments.size(); ++at) {
        const std::string& argument = arguments[at];
        if (optionsEnded || argument.empty() || argument[0] != '-' || argument == "-") {
            options.operands.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        if (argument == "--key" || argument.rfind("--key=", 0) == 0 || argument == "-k" || argument == "-p") {
            return Refuse("a key is never taken from the command line: set SMK_KEY or use --key-file FILE");
        }
        std::string option = argument;
        std::string value;
        bool hasValue = false;
        if (const auto equals = argument.find('='); argument.rfind("--", 0) == 0 && equals != std::string::npos) {
            option = argument.substr(0, equals);
            value = argument.substr(equals + 1);
            hasValue = true;
        }
        if (!Allows(options.command, option)) return Refuse("unknown option '" + option + "' for " + name);
        if (TakesValue(option) && !hasValue) {
            if (at + 1 == arguments.size()) return Refuse("option '" + option + "' needs a value");
            value = arguments[++at];
        } else if (!TakesValue(option) && hasValue) {
            return Refuse("option '" + option + "' takes no value");
        }
        if (TakesValue(option) && value.empty()) return Refuse("option '" + option + "' needs a value");
        Apply(options, option, value);
    }
    if (const std::string missing = MissingPiece(options); !missing.empty()) return Refuse(missing);
    ParsedArguments parsed;
    parsed.ok = true;
    parsed.options = std::move(options);
    return parsed;
}

std::string ToolUsage()
{
    return "usage: smk COMMAND [OPTIONS] ...\n"
           "\n"
           "  smk list    [--json] CONTAINER...          kind, counts, and each entry\n"
           "  smk test    CONTAINER...                   prove the key, read every record; write nothing\n"
           "  smk extract [-C DIR] CONTAINER...          restore files and folders\n"
           "  smk create  -o OUT.smk PATH...             one gathered container\n"
           "  smk create  --each DIR PATH...             one container per file below DIR\n"
           "\n"
           "The key comes from the environment variable SMK_KEY, else from the first line of\n"
           "--key-file FILE, else it is asked on the terminal. It is never an argument.\n"
           "Exit status: 0 all done, 1 some entries refused, skipped or failed, 2 wrong key,\n"
           "no container or wrong usage, 130 interrupted.\n"
           "'smk COMMAND --help' describes one command.\n";
}

std::string CommandUsage(Command command)
{
    const std::string common = "  --key-file FILE  read the key from the first line of FILE (SMK_KEY wins)\n"
                               "  -q, --quiet      no progress line and no summary\n"
                               "  -h, --help       this text\n";
    switch (command) {
    case Command::List:
        return "usage: smk list [--json] [--key-file FILE] CONTAINER...\n"
               "Shows each container's kind and counts and, for every entry, its path, size,\n"
               "times and attributes, on standard output.\n"
               "  --json           one JSON document instead of text\n" +
               common;
    case Command::Test:
        return "usage: smk test [--key-file FILE] CONTAINER...\n"
               "Proves the key and reads every record and content chunk. Writes nothing.\n" +
               common;
    case Command::Extract:
        return "usage: smk extract [-C DIR] [--overwrite] [--key-file FILE] CONTAINER...\n"
               "Restores a gathered container below DIR (default: the current folder) with its\n"
               "folders, and a single-file container beside itself (or in DIR with -C).\n"
               "Existing files are skipped; outputs appear only when complete.\n"
               "  -C DIR           the folder to restore into (created when missing)\n"
               "  --overwrite      replace existing files\n" +
               common;
    case Command::Create:
        return "usage: smk create -o OUT.smk [--key-file FILE] PATH...\n"
               "       smk create --each DIR [--key-file FILE] PATH...\n"
               "Encrypts files and folders: -o into one gathered container that holds them with\n"
               "their folders; --each into one container per file below DIR, mirroring the\n"
               "folders. The key is asked twice on a terminal.\n"
               "  -o OUT.smk       the gathered container to write\n"
               "  --each DIR       the folder that receives one container per file\n"
               "  --overwrite      replace existing containers\n" +
               common;
    }
    return "";
}

}  // namespace smk
