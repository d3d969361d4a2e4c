/*
 * Turns the command-line arguments into Options for one command, and holds the usage and version
 * texts. ParseArguments reads the first argument as the command, or as --version or help, and then
 * walks the rest. Operands are kept in order; each option is checked against the command by
 * Allows, given its value according to TakesValue, and recorded by Apply. MissingPiece runs only
 * after the whole list is read, so the order of options never affects what a command is required
 * to have. Every refusal comes back through Refuse with its problem text.
 */
#include "smk/options.h"

#include <algorithm>
#include <map>

namespace smk {

namespace {

// The only command names accepted, both as the first argument and after "help".
const std::map<std::string, Command> kCommands = {
    {"list", Command::List}, {"test", Command::Test}, {"extract", Command::Extract}, {"create", Command::Create}};

// The long or single-letter option that a letter of a group like "-qC" stands for.
std::string ShortOption(char letter)
{
    // Each letter becomes "-" followed by that letter. A letter that names no option, such as 'z',
    // gives "-z", and Allows then refuses it under that name.
    switch (letter) {
    case 'h':
        return "-h";
    case 'q':
        return "-q";
    case 'C':
        return "-C";
    case 'o':
        return "-o";
    }
    return std::string("-") + letter;
}

bool Allows(Command command, const std::string& option)
{
    // These options are accepted by every command. Each case below adds the options that only that
    // command takes, and test adds none.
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
        return option == "-o" || option == "--each" || option == "--overwrite" || option == "--sealed";
    }
    return false;
}

bool TakesValue(const std::string& option)
{
    // Only these four options consume a value. Every other option given a value, such as
    // "--json=x", is refused as taking none.
    return option == "--key-file" || option == "-C" || option == "-o" || option == "--each";
}

void Apply(Options& options, const std::string& option, const std::string& value)
{
    // Independent ifs, one per option. Flags ignore `value`, and a repeated value option replaces
    // the earlier value, so "-C a -C b" restores into b.
    if (option == "--help" || option == "-h") options.help = true;
    if (option == "-q" || option == "--quiet") options.quiet = true;
    if (option == "--json") options.json = true;
    if (option == "--overwrite") options.overwrite = true;
    if (option == "--sealed") options.sealed = true;
    if (option == "--key-file") options.keyFile = value;
    if (option == "-C") options.destination = value;
    if (option == "-o") options.output = value;
    if (option == "--each") options.eachFolder = value;
}

ParsedArguments Refuse(std::string problem)
{
    // The result carries only the problem text; nothing here sets `ok`.
    ParsedArguments parsed;
    parsed.problem = std::move(problem);
    return parsed;
}

// The checks that need all options: what each command must have.
std::string MissingPiece(const Options& options)
{
    // A help request skips the requirement checks, so "smk extract --help" needs no CONTAINER.
    if (options.help) return "";
    if (options.operands.empty()) {
        return options.command == Command::Create ? "no PATH to put into a container" : "no CONTAINER given";
    }
    if (options.command == Command::Create) {
        // Equal emptiness means both or neither of -o and --each were given, and each of those is
        // refused.
        if (options.output.empty() == options.eachFolder.empty()) return "give either -o OUT.smk or --each DIR";
        // A gathered container's header is written again at its end: it needs a file.
        if (options.output == "-")
            return "create cannot write to standard output: give -o OUT.smk (use ./- for a file named -)";
    } else if (std::count(options.operands.begin(), options.operands.end(), "-") > 1) {
        return "standard input (-) can be read only once";
    }
    return "";
}

}  // namespace

ParsedArguments ParseArguments(const std::vector<std::string>& arguments)
{
    if (arguments.empty()) return Refuse("no command given");
    const std::string& name = arguments[0];
    // --version is recognised only as the first argument. Later on, it is an option that no
    // command allows.
    if (name == "--version") {
        ParsedArguments parsed;
        parsed.ok = true;
        parsed.version = true;
        return parsed;
    }
    if (name == "--help" || name == "-h" || name == "help") {
        ParsedArguments parsed;
        parsed.ok = true;
        // "smk help" alone, or "--help" or "-h" in first place, gives the tool's usage. "smk help
        // list" sets help for list. An unknown name, or any argument after the command name, is
        // refused.
        if (name != "help" || arguments.size() == 1) {
            parsed.topLevelHelp = true;
            return parsed;
        }
        // "smk help COMMAND": that command's usage.
        const auto command = kCommands.find(arguments[1]);
        if (command == kCommands.end() || arguments.size() > 2) return Refuse("unknown command '" + arguments[1] + "'");
        parsed.options.command = command->second;
        parsed.options.help = true;
        return parsed;
    }
    const auto command = kCommands.find(name);
    if (command == kCommands.end()) return Refuse("unknown command '" + name + "'");

    Options options;
    options.command = command->second;
    bool optionsEnded = false;
    for (std::size_t at = 1; at < arguments.size(); ++at) {
        const std::string& argument = arguments[at];
        // An operand is anything after "--", an empty argument, anything not starting with '-', or
        // "-" itself, which names standard input.
        if (optionsEnded || argument.empty() || argument[0] != '-' || argument == "-") {
            options.operands.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        // Checked before option parsing, so these spellings are refused under every command, never
        // reported as unknown options.
        if (argument == "--key" || argument.rfind("--key=", 0) == 0 || argument == "-k" || argument == "-p") {
            return Refuse("a key is never taken from the command line: set SMK_KEY or use --key-file FILE");
        }
        std::string option = argument;
        std::string value;
        bool hasValue = false;
        // Only long options split at '=': "--each=out" gives option "--each" and value "out", and
        // "--each=" gives an empty value, which is refused below.
        if (const auto equals = argument.find('='); argument.rfind("--", 0) == 0 && equals != std::string::npos) {
            option = argument.substr(0, equals);
            value = argument.substr(equals + 1);
            hasValue = true;
        } else if (argument.rfind("--", 0) != 0 && argument.size() > 2) {
            // A group of single-letter options ("-qC DIR"): the letters before the last
            // take no value; a letter that takes one takes the rest of the group, if any.
            std::size_t letter = 1;
            // Example "-qC": letter 1 is q, which takes no value, is allowed and is applied; the
            // loop stops at the last letter, C. Nothing follows C in the group, so its value comes
            // from the next argument. With "-Cdir", C breaks the loop at once and "dir" becomes
            // its value.
            for (; letter + 1 < argument.size(); ++letter) {
                option = ShortOption(argument[letter]);
                if (TakesValue(option)) break;
                if (!Allows(options.command, option)) return Refuse("unknown option '" + option + "' for " + name);
                Apply(options, option, "");
            }
            option = ShortOption(argument[letter]);
            // The rest of the group becomes the value, whether or not the option takes one; a
            // value given to a flag is refused below.
            if (letter + 1 < argument.size()) {
                value = argument.substr(letter + 1);
                hasValue = true;
            }
        }
        // Checked here for a whole argument and for the last letter of a group; earlier letters
        // were checked inside the loop.
        if (!Allows(options.command, option)) return Refuse("unknown option '" + option + "' for " + name);
        if (TakesValue(option) && !hasValue) {
            if (at + 1 == arguments.size()) return Refuse("option '" + option + "' needs a value");
            // The next argument is taken as the value even when it starts with '-', so "-C
            // --overwrite" restores into a folder named "--overwrite".
            value = arguments[++at];
        } else if (!TakesValue(option) && hasValue) {
            return Refuse("option '" + option + "' takes no value");
        }
        // Catches an empty value from any source: "--key-file=", an empty next argument, and so
        // on.
        if (TakesValue(option) && value.empty()) return Refuse("option '" + option + "' needs a value");
        Apply(options, option, value);
    }
    // Runs once after every argument has been applied, since it needs to know both -o and --each,
    // and whether help was asked for.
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
           "  smk create  --sealed ...                   the same in the sealed format (.smkx)\n"
           "\n"
           "  smk help    [COMMAND]                      this text, or one command's\n"
           "  smk --version                              the version\n"
           "\n"
           "A CONTAINER of - is read from standard input. The key comes from the environment\n"
           "variable SMK_KEY or from the first line of --key-file FILE (not both, unless they\n"
           "agree), else it is asked on the terminal. It is never an argument.\n"
           "list, test and extract read both formats: \".smk\" (key of 4 to 16 characters) and\n"
           "the sealed \".smkx\" (passphrase of 8 to 64 characters of any script, AES-256-GCM,\n"
           "changes detected).\n"
           "Exit status: 0 all done, 1 some entries refused, skipped or failed, 2 wrong key,\n"
           "no container, wrong usage or standard output lost, 128+N after signal N\n"
           "(130 Ctrl-C, 129 hang-up, 143 terminated, 141 closed pipe).\n"
           "'smk help COMMAND' or 'smk COMMAND --help' describes one command.\n";
}

std::string VersionText()
{
    return "smk 1.03 (the .smk and sealed .smkx containers of Vornakel)\n";
}

std::string CommandUsage(Command command)
{
    // Appended to each command's text, because every command accepts these options in Allows.
    const std::string common = "  --key-file FILE  read the key from the first line of FILE (mode 0600)\n"
                               "  -q, --quiet      no progress line and no summary\n"
                               "  -h, --help       this text\n";
    switch (command) {
    case Command::List:
        return "usage: smk list [--json] [--key-file FILE] CONTAINER...\n"
               "Shows each container's kind and counts and, for every entry, its size, times\n"
               "(UTC), attributes, the path it would be extracted to and its stored path, on\n"
               "standard output. Control and bidirectional characters are shown escaped.\n"
               "  --json           one JSON document (always UTF-8; see smk(1)) instead of text\n" +
               common;
    case Command::Test:
        return "usage: smk test [--key-file FILE] CONTAINER...\n"
               "Proves the key and reads every record and content chunk; of a sealed container\n"
               "it verifies every chunk. Writes nothing.\n" +
               common;
    case Command::Extract:
        return "usage: smk extract [-C DIR] [--overwrite] [--key-file FILE] CONTAINER...\n"
               "Restores a gathered container below DIR (default: the current folder) with its\n"
               "folders, and a single-file container beside itself (or in DIR with -C).\n"
               "Existing files are skipped, and a file this run restored is never replaced by a\n"
               "later entry; outputs appear only when complete.\n"
               "  -C DIR           the folder to restore into (created when missing)\n"
               "  --overwrite      replace existing files\n" +
               common;
    case Command::Create:
        return "usage: smk create [--sealed] -o OUT.smk [--key-file FILE] PATH...\n"
               "       smk create [--sealed] --each DIR [--key-file FILE] PATH...\n"
               "Encrypts files and folders: -o into one gathered container that holds them with\n"
               "their folders; --each into one container per file below DIR, mirroring the\n"
               "folders. The key is asked twice on a terminal.\n"
               "  -o OUT.smk       the gathered container to write\n"
               "  --each DIR       the folder that receives one container per file\n"
               "  --overwrite      replace existing containers\n"
               "  --sealed         the sealed format: AES-256-GCM in 64 KiB chunks under a key\n"
               "                   derived from a passphrase (PBKDF2-HMAC-SHA256, 600,000 rounds);\n"
               "                   any change to the container is detected. The passphrase has\n"
               "                   8 to 64 characters of any script (its UTF-8 bytes as typed);\n"
               "                   --each names the containers NAME.smkx. Copies of the program\n"
               "                   that know only \".smk\" refuse them: use \".smk\" to exchange.\n" +
               common;
    }
    // Reached only for a value outside the enumerators listed above, which gets an empty text.
    return "";
}

}  // namespace smk
