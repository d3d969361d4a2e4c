// The file and console layer on Linux (POSIX calls).
#include "smk/platform.h"

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "cipher/stored_entry.h"
#include "smk/utf_text.h"

namespace smk {

namespace {

std::atomic<bool> g_interrupted{false};

std::string ErrorText(int code)
{
    return std::strerror(code);
}

bool WriteAll(int fd, const void* bytes, std::size_t length)
{
    const char* at = static_cast<const char*>(bytes);
    while (length > 0) {
        const ssize_t done = ::write(fd, at, length);
        if (done < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        at += done;
        length -= static_cast<std::size_t>(done);
    }
    return true;
}

// Moves `from` to `to` only when nothing is at `to`: renameat2 with RENAME_NOREPLACE
// where the kernel and file system offer it, else a hard link and an unlink (a link
// is refused as well when the name exists).
bool RenameNoReplace(const char* from, const char* to)
{
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
#endif
    if (::link(from, to) != 0) return false;
    ::unlink(from);
    return true;
}

extern "C" void OnInterrupt(int)
{
    g_interrupted.store(true);
}

}  // namespace

NodeFacts ReadNodeFacts(const fs::path& path, std::string& error)
{
    NodeFacts facts;
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
        if (errno != ENOENT && errno != ENOTDIR) error = ErrorText(errno);
        return facts;
    }
    if (S_ISREG(info.st_mode)) {
        facts.type = NodeType::File;
        facts.attributes = cipher::kAttributeArchive;
        facts.size = info.st_size;
    } else if (S_ISDIR(info.st_mode)) {
        facts.type = NodeType::Folder;
        facts.attributes = cipher::kAttributeFolder;
    } else {
        facts.type = NodeType::Other;
    }
    if ((info.st_mode & S_IWUSR) == 0) facts.attributes |= cipher::kAttributeReadOnly;
    facts.accessTime = info.st_atim.tv_sec;
    facts.writeTime = info.st_mtim.tv_sec;
    facts.creationTime = info.st_mtim.tv_sec;
    return facts;
}

InputFile::~InputFile()
{
    Close();
}

bool InputFile::Open(const fs::path& path, std::string& error)
{
    Close();
    // Reading a source leaves its access time as it was where the system lets us.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NOATIME);
    if (fd < 0 && errno == EPERM) fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        error = ErrorText(errno);
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        error = ::fstat(fd, &info) != 0 ? ErrorText(errno) : "not a regular file";
        ::close(fd);
        return false;
    }
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    m_handle = fd;
    m_size = info.st_size;
    return true;
}

int64_t InputFile::Read(void* buffer, std::size_t length, std::string& error)
{
    std::size_t got = 0;
    char* at = static_cast<char*>(buffer);
    while (got < length) {
        const ssize_t done = ::read(static_cast<int>(m_handle), at + got, length - got);
        if (done < 0) {
            if (errno == EINTR) continue;
            error = ErrorText(errno);
            return -1;
        }
        if (done == 0) break;
        got += static_cast<std::size_t>(done);
    }
    return static_cast<int64_t>(got);
}

bool InputFile::Skip(int64_t count, std::string& error)
{
    if (::lseek(static_cast<int>(m_handle), count, SEEK_CUR) >= 0) return true;
    error = ErrorText(errno);
    return false;
}

void InputFile::Close()
{
    if (m_handle >= 0) ::close(static_cast<int>(m_handle));
    m_handle = -1;
}

OutputFile::~OutputFile()
{
    Discard();
}

bool OutputFile::CreateTemporary(const fs::path& folder, const std::string& stem, std::string& error)
{
    Discard();
    for (unsigned n = 0; n < 10000; ++n) {
        fs::path candidate =
            folder / ("." + stem + "." + std::to_string(ProcessId()) + "." + std::to_string(n) + ".smk-part");
        // Created with the permissions of any new file (rw for everyone less the umask),
        // which it keeps once published: no further call per file.
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd >= 0) {
            m_handle = fd;
            m_path = std::move(candidate);
            return true;
        }
        if (errno != EEXIST) {
            error = ErrorText(errno);
            return false;
        }
    }
    error = "no free temporary name";
    return false;
}

bool OutputFile::Write(const void* bytes, std::size_t length, std::string& error)
{
    if (WriteAll(static_cast<int>(m_handle), bytes, length)) return true;
    error = ErrorText(errno);
    return false;
}

bool OutputFile::WriteAt(int64_t offset, const void* bytes, std::size_t length, std::string& error)
{
    if (::pwrite(static_cast<int>(m_handle), bytes, length, offset) == static_cast<ssize_t>(length)) return true;
    error = ErrorText(errno);
    return false;
}

bool OutputFile::SetTimes(int64_t accessTime, int64_t writeTime, int64_t, std::string& error)
{
    struct timespec times[2];
    times[0].tv_sec = accessTime;
    times[0].tv_nsec = accessTime != 0 ? 0 : UTIME_OMIT;
    times[1].tv_sec = writeTime;
    times[1].tv_nsec = writeTime != 0 ? 0 : UTIME_OMIT;
    if (::futimens(static_cast<int>(m_handle), times) == 0) return true;
    error = ErrorText(errno);
    return false;
}

bool OutputFile::Publish(const fs::path& target, bool replace, bool& existed, std::string& error)
{
    existed = false;
    ::close(static_cast<int>(m_handle));
    m_handle = -1;
    const bool moved =
        replace ? ::rename(m_path.c_str(), target.c_str()) == 0 : RenameNoReplace(m_path.c_str(), target.c_str());
    if (!moved) {
        existed = errno == EEXIST;
        error = ErrorText(errno);
        return false;
    }
    m_path.clear();
    return true;
}

void OutputFile::Discard()
{
    if (m_handle >= 0) ::close(static_cast<int>(m_handle));
    m_handle = -1;
    if (!m_path.empty()) ::unlink(m_path.c_str());
    m_path.clear();
}

bool ApplyAttributes(const fs::path& path, uint32_t attributes, std::string& error)
{
    if ((attributes & cipher::kAttributeReadOnly) == 0) return true;
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || ::chmod(path.c_str(), info.st_mode & 07555) != 0) {
        error = ErrorText(errno);
        return false;
    }
    return true;
}

bool MakeFolder(const fs::path& path, std::string& error)
{
    if (::mkdir(path.c_str(), 0777) == 0) return true;
    const int code = errno;
    struct stat info {};
    if (code == EEXIST && ::lstat(path.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) return true;
        error = S_ISLNK(info.st_mode) ? "a symbolic link is in the way" : "a file is in the way";
        return false;
    }
    error = ErrorText(code);
    return false;
}

bool NameToUtf16(const fs::path& name, std::u16string& text)
{
    return Utf8ToUtf16(name.native(), text);
}

fs::path PathFromUtf16(std::u16string_view text)
{
    return fs::path(Utf16ToUtf8(text));
}

std::u16string StoredFolderText(const fs::path& absoluteFolder)
{
    std::u16string text = u"Z:";
    for (const fs::path& part : absoluteFolder.relative_path()) {
        std::u16string name;
        if (part.empty()) continue;
        if (!NameToUtf16(part, name)) name = u"_";
        text += u'\\';
        text += name;
    }
    return text;
}

std::string LastErrorText()
{
    return ErrorText(errno);
}

bool StandardErrorIsTerminal()
{
    return ::isatty(STDERR_FILENO) == 1;
}

void WriteStandardOutput(const std::string& utf8)
{
    WriteAll(STDOUT_FILENO, utf8.data(), utf8.size());
}

void WriteStandardError(const std::string& utf8)
{
    WriteAll(STDERR_FILENO, utf8.data(), utf8.size());
}

bool ReadSecretLine(const std::string& prompt, std::string& utf8)
{
    utf8.clear();
    const int fd = ::open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return false;
    struct termios saved {};
    const bool hasTerminal = ::tcgetattr(fd, &saved) == 0;
    if (hasTerminal) {
        struct termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        quiet.c_lflag |= ECHONL;
        ::tcsetattr(fd, TCSAFLUSH, &quiet);
    }
    WriteAll(fd, prompt.data(), prompt.size());
    bool ended = false;
    for (;;) {
        char ch = 0;
        const ssize_t got = ::read(fd, &ch, 1);
        if (got < 0 && errno == EINTR && !g_interrupted.load()) continue;
        if (got <= 0) {
            ended = true;
            break;
        }
        if (ch == '\n') break;
        if (ch != '\r') utf8.push_back(ch);
    }
    if (hasTerminal) ::tcsetattr(fd, TCSAFLUSH, &saved);
    ::close(fd);
    return !ended;
}

void InstallInterruptHandler()
{
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
}

bool Interrupted()
{
    return g_interrupted.load();
}

fs::path PathFromArgument(const std::string& utf8)
{
    return fs::path(utf8);
}

bool EnvironmentText(const char* name, std::string& utf8)
{
    const char* value = std::getenv(name);
    if (value == nullptr) return false;
    utf8 = value;
    return true;
}

std::string PathText(const fs::path& path)
{
    return path.native();
}

unsigned long ProcessId()
{
    // Asked for every temporary name: once is enough.
    static const unsigned long id = static_cast<unsigned long>(::getpid());
    return id;
}

}  // namespace smk
