// The small file and console layer of the command-line tool: everything it asks of
// the operating system. One implementation per platform: platform_posix.cpp (Linux)
// and platform_win32.cpp (smk.exe). Paths are std::filesystem paths; names cross
// into the container format as UTF-16 through NameToUtf16 and PathFromUtf16.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace smk {

namespace fs = std::filesystem;

// What the tool learns of a file or folder without following a final symbolic link.
enum class NodeType { Missing, File, Folder, Other };

struct NodeFacts {
    NodeType type = NodeType::Missing;
    uint32_t attributes = 0;  // Windows attribute bits; on Linux folder/archive/read-only
    int64_t size = 0;
    int64_t accessTime = 0;  // seconds since 1970-01-01 00:00:00 UTC
    int64_t writeTime = 0;
    int64_t creationTime = 0;  // the write time where the file system keeps none
};

// Facts of `path`; type Missing when nothing is there, Other for links, devices and the
// like. `error` receives the system's text when the look itself fails.
NodeFacts ReadNodeFacts(const fs::path& path, std::string& error);

// One file opened for reading.
class InputFile {
public:
    InputFile() = default;
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    bool Open(const fs::path& path, std::string& error);
    // Up to `length` bytes; fewer only at the end of the file. -1 on failure.
    int64_t Read(void* buffer, std::size_t length, std::string& error);
    // Moves the reading position `count` bytes forward.
    bool Skip(int64_t count, std::string& error);
    int64_t Size() const { return m_size; }
    void Close();

private:
    intptr_t m_handle = -1;
    int64_t m_size = 0;
};

// One file the tool creates. It is created anew (never over an existing one) and,
// unless Published, removed when the object goes: outputs are complete or absent.
class OutputFile {
public:
    OutputFile() = default;
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Creates a file of a name of its own in `folder` (beginning with `stem`), so
    // that nothing existing is touched.
    bool CreateTemporary(const fs::path& folder, const std::string& stem, std::string& error);
    bool Write(const void* bytes, std::size_t length, std::string& error);
    // Writes `length` bytes at `offset` from the start (a header rewritten at the end).
    bool WriteAt(int64_t offset, const void* bytes, std::size_t length, std::string& error);
    // Stored times; a zero time is left as it is.
    bool SetTimes(int64_t accessTime, int64_t writeTime, int64_t creationTime, std::string& error);
    // Closes the file and moves it to `target`: only when nothing is there, or with
    // `replace` over an existing file. `existed` tells a refusal because something is
    // there from other failures.
    bool Publish(const fs::path& target, bool replace, bool& existed, std::string& error);
    // Closes and removes the file (also on an interrupt).
    void Discard();
    const fs::path& Path() const { return m_path; }

private:
    intptr_t m_handle = -1;
    fs::path m_path;
};

// Restores the attribute bits that the platform keeps: on Linux read-only becomes a
// file without write permission; on Windows read-only, hidden, system and archive.
bool ApplyAttributes(const fs::path& path, uint32_t attributes, std::string& error);

// Creates the folder `path`; true also when a folder is there already. `error` names
// what else is there.
bool MakeFolder(const fs::path& path, std::string& error);

// UTF-16 text of a name (one path component); false for bytes that are no UTF-8 text.
bool NameToUtf16(const fs::path& name, std::u16string& text);
fs::path PathFromUtf16(std::u16string_view text);

// The stored form of a folder that holds an input: "Z:\home\me\data" on Linux (the
// drive through which Windows programs under Wine see "/"), "C:\data" on Windows.
std::u16string StoredFolderText(const fs::path& absoluteFolder);

// The platform's text for the last system error.
std::string LastErrorText();

// Console.
bool StandardErrorIsTerminal();
void WriteStandardOutput(const std::string& utf8);
void WriteStandardError(const std::string& utf8);
// Reads one line from the terminal without showing it. False when there is no
// terminal or it ended.
bool ReadSecretLine(const std::string& prompt, std::string& utf8);

// Ctrl-C (SIGINT, SIGTERM; the console's break events on Windows) sets a flag that
// the work loops poll between chunks and files.
void InstallInterruptHandler();
bool Interrupted();

// Current process id, for temporary names.
unsigned long ProcessId();

// A path given on the command line (UTF-8 as the tool holds its arguments).
fs::path PathFromArgument(const std::string& utf8);

// The value of environment variable `name` as UTF-8; false when it is not set.
bool EnvironmentText(const char* name, std::string& utf8);

// A path as messages show it, in UTF-8.
std::string PathText(const fs::path& path);

}  // namespace smk
