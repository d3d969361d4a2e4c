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

// Starts smk without waiting; returns its process id.
int StartSmk(const fs::path& folder, const std::vector<std::string>& arguments, const std::string& key);
int WaitSmk(int pid);

}  // namespace smk_test
