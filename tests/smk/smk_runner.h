// Runs the built smk in a scratch folder and collects its exit status and output.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace smk_test {

namespace fs = std::filesystem;

struct RunResult {
    int status = -1;  // exit status; 128 + n for a signal n
    std::string out;
    std::string err;
};

// A fresh folder below the system's temporary folder, removed with everything in it.
class Scratch {
public:
    Scratch();
    ~Scratch();
    const fs::path& Path() const { return m_path; }
    fs::path operator/(const std::string& name) const { return m_path / name; }

private:
    fs::path m_path;
};

void WriteFileBytes(const fs::path& path, const std::string& bytes);
std::string ReadFileBytes(const fs::path& path);

// Every file and folder below `root` (relative paths; folders end in '/') with the
// content of each file.
std::map<std::string, std::string> TreeOf(const fs::path& root);

// Runs smk with `arguments` in `folder`. `key` goes to SMK_KEY unless it is empty
// (then SMK_KEY is unset).
RunResult RunSmk(const fs::path& folder, const std::vector<std::string>& arguments, const std::string& key);

// What a run may have besides the defaults (standard input /dev/null, standard output
// and error collected in files).
struct RunSetting {
    std::vector<std::string> environment;  // added variables ("NAME=value"; "NAME=" sets it empty)
    fs::path input = "/dev/null";
    fs::path output;    // instead of the collecting file ("/dev/full")
    int outputFd = -1;  // instead of either: a descriptor of the test (the end of a pipe)
};

// Starts smk without waiting; returns its process id.
int StartSmk(const fs::path& folder, const std::vector<std::string>& arguments, const std::string& key,
             const RunSetting& setting = {});
int WaitSmk(int pid);
// Waits for a started smk and collects what it wrote.
RunResult FinishSmk(int pid);

RunResult RunSmkWith(const fs::path& folder, const std::vector<std::string>& arguments, const std::string& key,
                     const RunSetting& setting);

// The smk under test: SMK_TEST_EXE when set (to try these tests on another build),
// else the one built beside the tests.
std::string SmkExecutable();

}  // namespace smk_test
