/*
 * Runs the smk executable with posix_spawn in a given folder, in its own session and with a
 * rebuilt environment, and collects its exit status, standard output and standard error. Output
 * and error go to files in the temporary folder named by this test process's id, and FinishSmk
 * reads them back after waiting. StartSmk and FinishSmk split one run so a test can act while smk
 * works, and RunSmk and RunSmkWith join the two. Because the collecting files depend only on the
 * process id, each started run must be finished before the next one starts. Scratch gives a test
 * its own folder, and TreeOf flattens a folder into a map for comparison.
 */
#include "smk_runner.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

extern char** environ;

namespace smk_test {

Scratch::Scratch()
{
    std::random_device random;
    // The process id and a random number together keep folders from different processes and from
    // successive Scratch objects apart, as in "smk-test-4242-1234567".
    m_path = fs::temp_directory_path() / ("smk-test-" + std::to_string(::getpid()) + "-" + std::to_string(random()));
    fs::create_directories(m_path);
}

Scratch::~Scratch()
{
    // The error_code overloads keep the destructor from throwing. A failure ends the loop, but
    // removal is still tried.
    std::error_code error;
    // Read-only restored files and folders must become writable before removal.
    for (auto it = fs::recursive_directory_iterator(m_path, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error)) {
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, error);
    }
    fs::remove_all(m_path, error);
}

void WriteFileBytes(const fs::path& path, const std::string& bytes)
{
    std::ofstream file(path, std::ios::binary);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFileBytes(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::map<std::string, std::string> TreeOf(const fs::path& root)
{
    std::map<std::string, std::string> tree;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(root, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error)) {
        // Keys are relative to root, and folders get a trailing "/" with empty content, so an
        // empty folder never equals an empty file. The map's sorted order makes two trees compare
        // equal whatever order the iterator visits them in.
        const std::string name = fs::relative(it->path(), root).string();
        if (it->is_directory())
            tree[name + "/"] = "";
        else
            tree[name] = ReadFileBytes(it->path());
    }
    return tree;
}

namespace {

std::vector<std::string> Environment(const std::string& key, const std::vector<std::string>& extra)
{
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        // rfind at position 0 is a prefix test. It drops every inherited SMK_KEY, so the child
        // sees only the key given here.
        if (std::string(*entry).rfind("SMK_KEY=", 0) != 0) environment.emplace_back(*entry);
    }
    if (!key.empty()) environment.push_back("SMK_KEY=" + key);
    environment.insert(environment.end(), extra.begin(), extra.end());
    return environment;
}

int Spawn(const fs::path& folder, const std::vector<std::string>& arguments, const std::string& key,
          const RunSetting& setting, const fs::path& out, const fs::path& err)
{
    const std::string executable = SmkExecutable();
    std::vector<std::string> argv = {executable};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<char*> argvPointers;
    // The pointers point into argv's strings, which stay alive until posix_spawn has copied them.
    for (std::string& argument : argv) argvPointers.push_back(argument.data());
    argvPointers.push_back(nullptr);
    std::vector<std::string> environment = Environment(key, setting.environment);
    std::vector<char*> environmentPointers;
    for (std::string& entry : environment) environmentPointers.push_back(entry.data());
    environmentPointers.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child changes into folder before exec, so relative arguments resolve against it.
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawn_file_actions_addopen(&actions, 0, setting.input.c_str(), O_RDONLY, 0);
    // A descriptor from the test takes precedence over setting.output. An empty setting.output
    // falls back to the collecting file.
    if (setting.outputFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, setting.outputFd, 1);
    else
        posix_spawn_file_actions_addopen(&actions, 1, setting.output.empty() ? out.c_str() : setting.output.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // No controlling terminal: the key can come only from SMK_KEY or --key-file.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    pid_t pid = -1;
    posix_spawn(&pid, executable.c_str(), &actions, &attributes, argvPointers.data(), environmentPointers.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    return pid;
}

fs::path OutputFile(const char* stream)
{
    // For process 4242 and "out" this gives <temp>/smk-test-4242.out, the same path on every run.
    return fs::temp_directory_path() / ("smk-test-" + std::to_string(::getpid()) + "." + stream);
}

}  // namespace

std::string SmkExecutable()
{
    const char* other = std::getenv("SMK_TEST_EXE");
    // An empty SMK_TEST_EXE counts as unset.
    return other != nullptr && *other != '\0' ? other : SMK_EXE;
}

int StartSmk(const fs::path& folder, const std::vector<std::string>& arguments, const std::string& key,
             const RunSetting& setting)
{
    return Spawn(folder, arguments, key, setting, OutputFile("out"), OutputFile("err"));
}

RunResult FinishSmk(int pid)
{
    RunResult result;
    result.status = WaitSmk(pid);
    // The read happens only after the wait, when the child has finished writing.
    result.out = ReadFileBytes(OutputFile("out"));
    result.err = ReadFileBytes(OutputFile("err"));
    return result;
}

RunResult RunSmkWith(const fs::path& folder, const std::vector<std::string>& arguments, const std::string& key,
                     const RunSetting& setting)
{
    return FinishSmk(StartSmk(folder, arguments, key, setting));
}

int WaitSmk(int pid)
{
    int status = 0;
    // A failed wait gives -1, the same value as RunResult's default status.
    if (::waitpid(pid, &status, 0) != pid) return -1;
    // Termination by signal n is mapped as a shell maps it, so signal 9 gives 137.
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return WEXITSTATUS(status);
}

RunResult RunSmk(const fs::path& folder, const std::vector<std::string>& arguments, const std::string& key)
{
    return FinishSmk(StartSmk(folder, arguments, key));
}

}  // namespace smk_test
