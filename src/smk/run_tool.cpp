/*
 * Entry point of the tool. It parses the arguments, answers help and version requests, and obtains
 * the keys the command needs. It then dispatches to list, test, extract or create and turns the
 * result into the exit status. The interrupt handler goes in right after parsing, so key entry and
 * every command can be stopped by a signal. Finish lets a signal or a failed write to standard
 * output take the place of the command's own status.
 */
#include <string>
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

// Dispatches on the parsed command. A value outside the four cases falls through to the refusal
// status.
int RunCommand(const Options& options, const Keys& keys, const std::string& headerKey)
{
    switch (options.command) {
    case Command::List:
        return RunList(options, keys, headerKey);
    case Command::Test:
        return RunTest(options, keys, headerKey);
    case Command::Extract:
        return RunExtract(options, keys, headerKey);
    case Command::Create:
        return RunCreate(options, keys, headerKey);
    }
    return kExitRefused;
}

// The exit status of the run: 128 + the signal's number after a signal (the file in
// progress was removed by then), 2 when standard output could not be written,
// else the run's own.
int Finish(int status)
{
    // A signal outranks every other outcome. A closed pipe still yields 128 plus its number, but
    // no message is printed for it.
    if (const int signal = InterruptSignal(); signal != 0) {
        if (signal != kClosedPipeSignal)
            Tell("stopped by signal " + std::to_string(signal) + "; the file in progress was removed");
        return 128 + signal;
    }
    std::string error;
    if (StandardOutputFailed(error)) {
        Tell("standard output: " + error);
        return kExitRefused;
    }
    return status;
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
    // This is installed only once parsing has succeeded, and the failed-parse path above returns
    // without going through Finish.
    InstallInterruptHandler();
    // For the tests of the named temporaries that file systems without unnamed files get.
    if (std::string named; EnvironmentText("SMK_TEST_NAMED_TEMPORARIES", named) && named == "1") {
        AllowUnnamedTemporaries(false);
    }
    // Help and version text also passes through Finish, so a failed write of that text is reported
    // and changes the status.
    if (parsed.topLevelHelp || parsed.version || parsed.options.help) {
        WriteStandardOutput(parsed.version        ? VersionText()
                            : parsed.topLevelHelp ? ToolUsage()
                                                  : CommandUsage(parsed.options.command));
        return Finish(kExitDone);
    }
    const Options& options = parsed.options;
    Keys keys;
    std::string problem;
    // Create needs keys for making a container, sealed or not. Every other command only reads.
    const KeyUse use = options.command != Command::Create ? KeyUse::Read
                       : options.sealed                   ? KeyUse::CreateSealed
                                                          : KeyUse::CreateSmk;
    const KeyResult obtained = ObtainKeys(options.keyFile, use, keys, problem);
    // An interruption during key entry exits through Finish, which reports the signal's own
    // status.
    if (obtained == KeyResult::Interrupted) return Finish(kExitInterrupted);
    if (obtained == KeyResult::Refused) {
        Tell(problem);
        return kExitRefused;
    }
    const int status = RunCommand(options, keys, EffectiveHeaderKey());
    // Runs after the command, whatever status it returned, and before Finish computes the exit
    // status.
    cipher::ForgetKeyStreams();
    return Finish(status);
}

}  // namespace smk
