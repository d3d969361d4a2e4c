// The small file and console layer of the command-line tool: everything it asks of
// the operating system. One implementation per platform: platform_posix.cpp (Linux)
// and platform_win32.cpp (smk.exe). Paths are std::filesystem paths; names cross
// into the container format as UTF-16 through NameToUtf16 and PathFromUtf16.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <compare>
#include <string>
#include <vector>

namespace smk {

namespace fs = std::filesystem;

// What the tool learns of a file or folder without following a final symbolic link.
enum class NodeType { Missing, File, Folder, Other };

// Which file a name leads to: device and inode on Linux. Two names of one file have
// the same identity, whatever the names look like (letter case, folded characters).
// All zero where the platform gives none.
struct FileIdentity {
    uint64_t device = 0;
    uint64_t index = 0;
    bool Known() const { return device != 0 || index != 0; }
    friend auto operator<=>(const FileIdentity&, const FileIdentity&) = default;
};

struct NodeFacts {
    NodeType type = NodeType::Missing;
    uint32_t attributes = 0;  // Windows attribute bits; on Linux folder/archive/read-only
    int64_t size = 0;
    int64_t accessTime = 0;  // seconds since 1970-01-01 00:00:00 UTC
    int64_t writeTime = 0;
    int64_t creationTime = 0;  // the write time where the file system keeps none
    FileIdentity identity;
};

// Facts of `path`; type Missing when nothing is there, Other for links, devices and the
// like. `error` receives the system's text when the look itself fails.
NodeFacts ReadNodeFacts(const fs::path& path, std::string& error);
// The same, following links: for the paths a user names on the command line.
NodeFacts ReadFollowedFacts(const fs::path& path, std::string& error);

// One file opened for reading.
class InputFile {
public:
    InputFile() = default;
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    bool Open(const fs::path& path, std::string& error);
    // Standard input as a file that can be read from the start with a known size: a
    // regular file is read where it is, anything else (a pipe, a terminal) is first
    // copied to an unnamed temporary file that goes when it is closed.
    bool OpenStandardInput(std::string& error);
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

// A folder that outputs are placed in. On Linux it is held open, and every folder
// below it and every output in it is reached from its descriptor, never by a path:
// a folder renamed away and replaced by a symbolic link during the run cannot lead
// an output elsewhere. On Windows it is held by its path.
class OutputFolder {
public:
    OutputFolder() = default;
    ~OutputFolder();
    OutputFolder(OutputFolder&& other) noexcept;
    OutputFolder& operator=(OutputFolder&& other) noexcept;
    OutputFolder(const OutputFolder&) = delete;
    OutputFolder& operator=(const OutputFolder&) = delete;

    // Opens the existing folder `path`, a path the user gave (links in it are followed).
    bool Open(const fs::path& path, std::string& error);
    // Opens the folder `name` inside `parent`, creating it when nothing is there. A
    // symbolic link, a file or anything else under the name is refused.
    bool OpenChild(const OutputFolder& parent, const fs::path& name, std::string& error);
    // What is under `name` here, without following a link.
    NodeFacts FactsOf(const fs::path& name, std::string& error) const;
    // Names here that look like temporaries of an earlier run (".*.smk-part"). They are
    // reported and never removed: a name proves nothing about whose file it is.
    std::vector<fs::path> LeftoverTemporaries() const;
    FileIdentity Identity() const;
    const fs::path& Path() const { return m_path; }  // for messages
    intptr_t Handle() const { return m_handle; }

private:
    void Close();
    intptr_t m_handle = -1;
    fs::path m_path;
};

// One file the tool creates. It is created anew (never over an existing one), private
// to its owner while it is written, and, unless Published, removed when the object
// goes: outputs are complete or absent. On Linux it is an unnamed file (O_TMPFILE)
// where the file system has them, so that even a killed run leaves nothing; else a
// file of a name of its own beginning with "." and ending ".smk-part".
class OutputFile {
public:
    OutputFile() = default;
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Creates the file in `folder`, which must outlive it.
    bool CreateTemporary(const OutputFolder& folder, std::string& error);
    bool Write(const void* bytes, std::size_t length, std::string& error);
    // Writes `length` bytes at `offset` from the start (a header rewritten at the end).
    bool WriteAt(int64_t offset, const void* bytes, std::size_t length, std::string& error);
    // Bytes written so far by Write.
    int64_t Position() const { return m_position; }
    // Stored times; a zero time is left as it is.
    bool SetTimes(int64_t accessTime, int64_t writeTime, int64_t creationTime, std::string& error);
    // The permissions the finished file gets: those of a new file under the umask, on
    // Linux without write permission when `attributes` say read-only; on Windows the
    // read-only, hidden, system and archive bits (applied when the file is placed).
    bool SetAttributes(uint32_t attributes, std::string& error);
    FileIdentity Identity() const;
    // Closes the file and gives it the name `name` in its folder: only when nothing is
    // there, or with `replace` over what is there. `existed` tells a refusal because
    // something is there from other failures.
    bool Publish(const fs::path& name, bool replace, bool& existed, std::string& error);
    // Closes and removes the file (also on an interrupt).
    void Discard();

private:
    intptr_t m_handle = -1;
    intptr_t m_folder = -1;
    fs::path m_folderPath;
    fs::path m_name;  // of a named temporary; empty for an unnamed one
    int64_t m_position = 0;
    uint32_t m_attributes = 0;
};

// Unnamed temporaries are used where the file system has them. False makes every
// temporary a named one, the form used where it has none, so that tests reach it.
void AllowUnnamedTemporaries(bool allowed);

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
// Columns of the terminal on standard error; 0 when unknown.
int TerminalColumns();
// A failed write to standard output (a full device, a closed pipe) is remembered:
// the run then ends with a message and status 2 (141 for a closed pipe).
void WriteStandardOutput(const std::string& utf8);
bool StandardOutputFailed(std::string& error);
void WriteStandardError(const std::string& utf8);
// Reads one line from the terminal without showing it. False when there is no
// terminal or it ended.
bool ReadSecretLine(const std::string& prompt, std::string& utf8);

// SIGINT, SIGTERM, SIGHUP and SIGPIPE (the console's break events on Windows) set a
// flag that the work loops poll between chunks and files; the file in progress is
// then removed and the run ends with 128 + the signal's number.
void InstallInterruptHandler();
bool Interrupted();
int InterruptSignal();  // the signal that stopped the run; 0 when none

// Current process id, for temporary names.
unsigned long ProcessId();

// A path given on the command line (UTF-8 as the tool holds its arguments).
fs::path PathFromArgument(const std::string& utf8);

// The value of environment variable `name` as UTF-8; false when it is not set.
bool EnvironmentText(const char* name, std::string& utf8);

// Whether the file `path` may be read by other accounts than its owner (group or
// others have read permission on Linux); false where that cannot be told.
bool ReadableByOthers(const fs::path& path);

// A path as messages show it, in UTF-8.
std::string PathText(const fs::path& path);

}  // namespace smk
