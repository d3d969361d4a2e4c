#include <vector>

#include "cipher/buffer_cipher.h"
#include "cipher/secure_clear.h"
#include "smk/commands.h"
#include "smk/exit_status.h"
#include "smk/key_source.h"
#include "smk/messages.h"
#include "smk/platform.h"

namespace smk {

namespace {

int RunCommand(const Options& options, const std::string& key, const std::string& headerKey)
{
    switch (options.command) {
    case Command::List:
        return RunList(options, key, headerKey);
    case Command::Test:
        return RunTest(options, key, headerKey);
    case Command::Extract:
        return RunExtract(options, key, headerKey);
    case Command::Create:
        return RunCreate(options, key, headerKey);
    }
    return kExitRefused;
}

}  // namespace

int RunTool(const std::vector<std::string>& arguments)
{
    const ParsedArguments parsed = ParseArguments(arguments);
    if (!parsed.ok) {
        Tell(parsed.problem);
        WriteStandardError("Try 'smk --help'.\n");
        return kExitRefused;
    }
    if (parsed.topLevelHelp) {
        WriteStandardOutput(ToolUsage());
        return kExitDone;
    }
    const Options& options = parsed.options;
    if (options.help) {
        WriteStandardOutput(CommandUsage(options.command));
        return kExitDone;
    }
    InstallInterruptHandler();
    std::string key;
    const cipher::WipeOnExit wipeKey(key);
    std::string problem;
    const KeyResult obtained = ObtainKey(options.keyFile, options.command == Command::Create, key, problem);
    if (obtained == KeyResult::Interrupted) {
        Tell("interrupted");
        return kExitInterrupted;
    }
    if (obtained == KeyResult::Refused) {
        Tell(problem);
        return kExitRefused;
    }
    const int status = RunCommand(options, key, EffectiveHeaderKey());
    cipher::ForgetKeyStreams();
    if (status == kExitInterrupted || Interrupted()) {
        Tell("interrupted; the file in progress was removed");
        return kExitInterrupted;
    }
    return status;
}

}  // namespace smk
