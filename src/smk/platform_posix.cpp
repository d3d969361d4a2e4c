// The file and console layer on Linux (POSIX calls).
#include "smk/platform.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "cipher/stored_entry.h"
#include "smk/temporary_name.h"
#include "smk/utf_text.h"

namespace smk {

namespace {

// Holds the number of the first signal caught, or 0 when none has been caught.
std::atomic<int> g_signal{0};
// Set on the first failed write to standard output, with its errno kept beside it for the final
// message.
std::atomic<bool> g_outputFailed{false};
std::atomic<int> g_outputError{0};

std::string ErrorText(int code)
{
    return std::strerror(code);
}

// Loops over partial writes and retries EINTR. On false, errno holds the cause for the caller's
// message.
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

// The permission bits a new file gets from the umask, read once (the umask can only
// be read by setting it).
mode_t NewFileMode()
{
    // Setting 077 and then restoring the old mask is the only way to read it. With umask 022 the
    // mode is 0644.
    static const mode_t mode = [] {
        const mode_t mask = ::umask(077);
        ::umask(mask);
        return static_cast<mode_t>(0666 & ~mask);
    }();
    return mode;
}

FileIdentity IdentityOf(const struct stat& info)
{
    return FileIdentity{static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)};
}

// Only regular files get a size and the archive bit, and only folders get the folder bit.
// Read-only means the owner lacks write permission. The creation time repeats the modification
// time because stat gives no birth time here.
NodeFacts FactsOf(const struct stat& info)
{
    NodeFacts facts;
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
    facts.identity = IdentityOf(info);
    return facts;
}

NodeFacts StatFacts(int folder, const char* path, int flags, std::string& error)
{
    struct stat info {};
    if (::fstatat(folder, path, &info, flags) != 0) {
        // A missing node, or a path through a non-folder, leaves `error` untouched and returns
        // type Missing. Callers therefore tell "nothing there" from a failed look by the error
        // text.
        if (errno != ENOENT && errno != ENOTDIR) error = ErrorText(errno);
        return NodeFacts{};
    }
    return FactsOf(info);
}

// Moves `from` to `to` in one folder only when nothing is at `to`: renameat2 with
// RENAME_NOREPLACE where the kernel and file system offer it, else a hard link and an
// unlink (a link is refused as well when the name exists).
bool RenameNoReplace(int folder, const char* from, const char* to)
{
#ifdef RENAME_NOREPLACE
    if (::renameat2(folder, from, folder, to, RENAME_NOREPLACE) == 0) return true;
    // EEXIST and other real failures end here with errno set, while the three "not offered" codes
    // fall through to the link method.
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return false;
#endif
    if (::linkat(folder, from, folder, to, 0) != 0) return false;
    ::unlinkat(folder, from, 0);
    return true;
}

// Gives the unnamed file `fd` the name `name` in `folder`; refused (EEXIST) when the
// name is taken. Linking the descriptor itself (AT_EMPTY_PATH) needs a privilege on
// older kernels; the path of the descriptor below /proc works for everyone, at the
// cost of a longer lookup, and is used once the first fails that way.
bool LinkUnnamed(int fd, int folder, const char* name)
{
    // Shared by all calls: after the first ENOENT or EPERM, every later call goes straight to the
    // /proc path.
    static std::atomic<bool> emptyPathWorks{true};
    if (emptyPathWorks.load()) {
        if (::linkat(fd, "", folder, name, AT_EMPTY_PATH) == 0) return true;
        // Any other error, such as EEXIST for a taken name, is returned at once with errno intact.
        if (errno != ENOENT && errno != EPERM) return false;
        emptyPathWorks.store(false);
    }
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    // AT_SYMLINK_FOLLOW makes linkat follow the /proc entry to the open file rather than link the
    // entry itself.
    return ::linkat(AT_FDCWD, self.c_str(), folder, name, AT_SYMLINK_FOLLOW) == 0;
}

std::atomic<bool> g_unnamedAllowed{true};

bool UnnamedTemporariesUsable()
{
    // The fallback link above goes through /proc/self/fd, so unnamed files are used only where it
    // can be searched. This is checked once.
    static const bool usable = ::access("/proc/self/fd", X_OK) == 0;
    return usable && g_unnamedAllowed.load();
}

// A leading dot keeps the named temporaries out of ordinary listings.
constexpr char kTemporaryLead = '.';

// Only an atomic update is done here. The compare-exchange keeps the first signal, so a SIGPIPE
// after a SIGINT still reports SIGINT.
extern "C" void OnSignal(int number)
{
    int none = 0;
    g_signal.compare_exchange_strong(none, number);
}

}  // namespace

NodeFacts ReadNodeFacts(const fs::path& path, std::string& error)
{
    return StatFacts(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, error);
}

NodeFacts ReadFollowedFacts(const fs::path& path, std::string& error)
{
    return StatFacts(AT_FDCWD, path.c_str(), 0, error);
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
    // O_NOATIME is refused with EPERM when the caller does not own the file, so the open is
    // retried without it. O_NOFOLLOW still refuses a final link.
    if (fd < 0 && errno == EPERM) fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        error = ErrorText(errno);
        return false;
    }
    struct stat info {};
    // A folder, FIFO or device opened under the name is refused here, so Size always comes from a
    // regular file.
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

bool InputFile::OpenStandardInput(std::string& error)
{
    Close();
    struct stat info {};
    // Standard input is read in place only when it is a regular file positioned at offset 0. The
    // descriptor is duplicated at 3 or above, so Close never closes descriptor 0.
    if (::fstat(STDIN_FILENO, &info) == 0 && S_ISREG(info.st_mode) && ::lseek(STDIN_FILENO, 0, SEEK_CUR) == 0) {
        m_handle = ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 3);
        m_size = info.st_size;
        if (m_handle >= 0) return true;
        error = ErrorText(errno);
        return false;
    }
    // The reader needs the size and seeks: a copy in an unnamed file of the temporary
    // folder, which disappears with the last descriptor.
    const char* folder = std::getenv("TMPDIR");
    // An unset or empty TMPDIR falls back to /tmp.
    if (folder == nullptr || *folder == '\0') folder = "/tmp";
    int fd = ::open(folder, O_RDWR | O_TMPFILE | O_CLOEXEC, 0600);
    if (fd < 0) {
        // Where O_TMPFILE is not offered, a named file is made and unlinked at once, so it also
        // vanishes with its last descriptor.
        std::string pattern = std::string(folder) + "/.smk-stdin.XXXXXX";
        fd = ::mkostemp(pattern.data(), O_CLOEXEC);
        if (fd >= 0) ::unlink(pattern.c_str());
    }
    if (fd < 0) {
        error = "no temporary file for standard input: " + ErrorText(errno);
        return false;
    }
    // Holds 64 KiB; it is static so that it does not sit on the stack.
    static char buffer[1 << 16];
    int64_t total = 0;
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        // EINTR is retried only while no interrupt signal is recorded. Once one is, the failure
        // path below reports it.
        if (got < 0 && errno == EINTR && !Interrupted()) continue;
        if (got < 0 || (got > 0 && !WriteAll(fd, buffer, static_cast<std::size_t>(got)))) {
            error = "standard input: " + ErrorText(errno);
            ::close(fd);
            return false;
        }
        // End of input ends the copy. The file is then rewound, so reading starts at byte 0 with
        // `total` as its size.
        if (got == 0) break;
        total += got;
    }
    ::lseek(fd, 0, SEEK_SET);
    m_handle = fd;
    m_size = total;
    return true;
}

int64_t InputFile::Read(void* buffer, std::size_t length, std::string& error)
{
    std::size_t got = 0;
    char* at = static_cast<char*>(buffer);
    // Keeps reading until `length` bytes or the end, so a short read from the kernel never reaches
    // the caller as a short result.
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
    // lseek does not refuse a position past the end, so skipping beyond the size succeeds and
    // later reads return 0.
    if (::lseek(static_cast<int>(m_handle), count, SEEK_CUR) >= 0) return true;
    error = ErrorText(errno);
    return false;
}

void InputFile::Close()
{
    if (m_handle >= 0) ::close(static_cast<int>(m_handle));
    m_handle = -1;
}

OutputFolder::~OutputFolder()
{
    Close();
}

// The source is left with -1, so its destructor closes nothing.
OutputFolder::OutputFolder(OutputFolder&& other) noexcept
    : m_handle(std::exchange(other.m_handle, -1)), m_path(std::move(other.m_path))
{}

OutputFolder& OutputFolder::operator=(OutputFolder&& other) noexcept
{
    // The guard keeps a self-move from closing the descriptor it would then take over.
    if (this != &other) {
        Close();
        m_handle = std::exchange(other.m_handle, -1);
        m_path = std::move(other.m_path);
    }
    return *this;
}

void OutputFolder::Close()
{
    if (m_handle >= 0) ::close(static_cast<int>(m_handle));
    m_handle = -1;
}

bool OutputFolder::Open(const fs::path& path, std::string& error)
{
    Close();
    // Links are followed and nothing is created: the folder the user named must already exist.
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error = ErrorText(errno);
        return false;
    }
    m_handle = fd;
    m_path = path;
    return true;
}

bool OutputFolder::OpenChild(const OutputFolder& parent, const fs::path& name, std::string& error)
{
    Close();
    const int at = static_cast<int>(parent.m_handle);
    // EEXIST falls through to the open below, which decides whether what is there is a usable
    // folder. The 0777 mode is narrowed by the umask.
    if (::mkdirat(at, name.c_str(), 0777) != 0 && errno != EEXIST) {
        error = ErrorText(errno);
        return false;
    }
    // O_NOFOLLOW refuses a link under the name, O_DIRECTORY anything but a folder.
    const int fd = ::openat(at, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        // errno is saved first because the fstatat call below may change it.
        const int code = errno;
        struct stat info {};
        if (::fstatat(at, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(info.st_mode)) {
            error = S_ISLNK(info.st_mode) ? "a symbolic link is in the way" : "a file is in the way";
        } else {
            error = ErrorText(code);
        }
        return false;
    }
    m_handle = fd;
    // The path serves messages only; every further access goes through the descriptor.
    m_path = parent.m_path / name;
    return true;
}

NodeFacts OutputFolder::FactsOf(const fs::path& name, std::string& error) const
{
    return StatFacts(static_cast<int>(m_handle), name.c_str(), AT_SYMLINK_NOFOLLOW, error);
}

std::vector<fs::path> OutputFolder::LeftoverTemporaries() const
{
    std::vector<fs::path> found;
    // A fresh descriptor is opened because fdopendir takes over the one it is given and closedir
    // closes it. The folder's own handle stays open.
    const int fd = ::openat(static_cast<int>(m_handle), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return found;
    DIR* listing = ::fdopendir(fd);
    if (listing == nullptr) {
        ::close(fd);
        return found;
    }
    static const std::string kEnding = ".smk-part";
    while (const struct dirent* entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        // The name must begin with '.', end with ".smk-part" and be at least 11 bytes long, so
        // ".x.smk-part" matches and "..smk-part" does not. Sorting gives a stable report order.
        if (name.size() > kEnding.size() + 1 && name[0] == '.' &&
            name.compare(name.size() - kEnding.size(), kEnding.size(), kEnding) == 0) {
            found.emplace_back(name);
        }
    }
    ::closedir(listing);
    std::sort(found.begin(), found.end());
    return found;
}

FileIdentity OutputFolder::Identity() const
{
    struct stat info {};
    // Returns an all-zero identity, which Known() rejects, when fstat fails.
    return ::fstat(static_cast<int>(m_handle), &info) == 0 ? IdentityOf(info) : FileIdentity{};
}

OutputFile::~OutputFile()
{
    Discard();
}

bool OutputFile::CreateTemporary(const OutputFolder& folder, std::string& error)
{
    // Discarding first closes, and for a named file removes, any file this object still held. The
    // folder handle is borrowed, not owned.
    Discard();
    m_folder = folder.Handle();
    m_folderPath = folder.Path();
    m_position = 0;
    const int at = static_cast<int>(m_folder);
    // Private (0600) until it is complete; SetAttributes gives the final mode.
    if (UnnamedTemporariesUsable()) {
        // O_TMPFILE on "." of the folder makes a file with no name that disappears if the run dies
        // before Publish.
        const int fd = ::openat(at, ".", O_WRONLY | O_TMPFILE | O_CLOEXEC, 0600);
        if (fd >= 0) {
            m_handle = fd;
            return true;
        }
        // Not offered by this file system (or kernel): a named temporary instead.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL && errno != ENOENT) {
            error = ErrorText(errno);
            return false;
        }
    }
    m_name = FirstFreeTemporaryName(
        kTemporaryLead,
        [&](const std::string& candidate) {
            // O_EXCL makes the creation fail on any existing name, a link included. Each EEXIST
            // sends the search on to the next candidate.
            const int fd = ::openat(at, candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
            if (fd >= 0) {
                m_handle = fd;
                return NameTry::Made;
            }
            if (errno == EEXIST) return NameTry::Taken;
            error = ErrorText(errno);
            return NameTry::Failed;
        },
        error);
    // An empty name means the search ended without a file, with the reason in `error`.
    return !m_name.empty();
}

bool OutputFile::Write(const void* bytes, std::size_t length, std::string& error)
{
    if (WriteAll(static_cast<int>(m_handle), bytes, length)) {
        // The position advances only after a complete write, so Position counts bytes actually
        // written by Write.
        m_position += static_cast<int64_t>(length);
        return true;
    }
    error = ErrorText(errno);
    return false;
}

bool OutputFile::WriteAt(int64_t offset, const void* bytes, std::size_t length, std::string& error)
{
    // pwrite leaves the file offset where it is, so a header rewritten here does not disturb later
    // Write calls or Position.
    if (::pwrite(static_cast<int>(m_handle), bytes, length, offset) == static_cast<ssize_t>(length)) return true;
    error = ErrorText(errno);
    return false;
}

bool OutputFile::SetTimes(int64_t accessTime, int64_t writeTime, int64_t, std::string& error)
{
    struct timespec times[2];
    times[0].tv_sec = accessTime;
    // UTIME_OMIT leaves a zero time as the file has it. Nanoseconds are stored as 0, and the
    // creation time is not used on this platform.
    times[0].tv_nsec = accessTime != 0 ? 0 : UTIME_OMIT;
    times[1].tv_sec = writeTime;
    times[1].tv_nsec = writeTime != 0 ? 0 : UTIME_OMIT;
    if (::futimens(static_cast<int>(m_handle), times) == 0) return true;
    error = ErrorText(errno);
    return false;
}

bool OutputFile::SetAttributes(uint32_t attributes, std::string& error)
{
    mode_t mode = NewFileMode();
    // With umask 022 a file gets 0644, and a read-only one gets 0444. The 0600 mode used while
    // writing is replaced immediately.
    if (attributes & cipher::kAttributeReadOnly) mode &= static_cast<mode_t>(~0222);
    if (::fchmod(static_cast<int>(m_handle), mode) == 0) return true;
    error = ErrorText(errno);
    return false;
}

FileIdentity OutputFile::Identity() const
{
    struct stat info {};
    return ::fstat(static_cast<int>(m_handle), &info) == 0 ? IdentityOf(info) : FileIdentity{};
}

bool OutputFile::Publish(const fs::path& name, bool replace, bool& existed, std::string& error)
{
    existed = false;
    const int at = static_cast<int>(m_folder);
    bool placed = false;
    // The branches differ only by how the file got its temporary form; either way `errno` carries
    // the reason on failure.
    if (m_name.empty()) {
        // An unnamed file gets its name by a link, which is refused when the name is
        // taken. To replace, it is linked under a free temporary name and renamed.
        const int fd = static_cast<int>(m_handle);
        if (!replace) {
            // The link fails with EEXIST when the name is taken, which sets `existed` below.
            placed = LinkUnnamed(fd, at, name.c_str());
        } else {
            // The search's own text is dropped; a failure is reported from errno further down.
            std::string unused;
            m_name = FirstFreeTemporaryName(
                kTemporaryLead,
                [&](const std::string& candidate) {
                    if (LinkUnnamed(fd, at, candidate.c_str())) return NameTry::Made;
                    return errno == EEXIST ? NameTry::Taken : NameTry::Failed;
                },
                unused);
            // renameat replaces what is at `name`. If it fails, m_name keeps the temporary link so
            // that Discard removes it.
            placed = !m_name.empty() && ::renameat(at, m_name.c_str(), at, name.c_str()) == 0;
        }
    } else {
        placed = replace ? ::renameat(at, m_name.c_str(), at, name.c_str()) == 0
                         : RenameNoReplace(at, m_name.c_str(), name.c_str());
    }
    if (!placed) {
        // Only EEXIST counts as "something is there". On failure the handle stays open, so the
        // destructor's Discard still cleans up.
        existed = errno == EEXIST;
        error = ErrorText(errno);
        return false;
    }
    // The temporary name is cleared so that Discard no longer unlinks the file just published.
    m_name.clear();
    ::close(static_cast<int>(m_handle));
    m_handle = -1;
    return true;
}

void OutputFile::Discard()
{
    if (m_handle >= 0) ::close(static_cast<int>(m_handle));
    m_handle = -1;
    // An unnamed file vanishes when it is closed; a named one is unlinked through the folder
    // handle, not by its path.
    if (!m_name.empty()) ::unlinkat(static_cast<int>(m_folder), m_name.c_str(), 0);
    m_name.clear();
}

void AllowUnnamedTemporaries(bool allowed)
{
    g_unnamedAllowed.store(allowed);
}

bool MakeFolder(const fs::path& path, std::string& error)
{
    // The 0777 mode is narrowed by the umask.
    if (::mkdir(path.c_str(), 0777) == 0) return true;
    const int code = errno;
    struct stat info {};
    // lstat does not follow a final link, so a link to a folder is refused rather than accepted.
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
    // Native names are taken as UTF-8 bytes. Bytes that are not valid UTF-8 give false.
    return Utf8ToUtf16(name.native(), text);
}

fs::path PathFromUtf16(std::u16string_view text)
{
    return fs::path(Utf16ToUtf8(text));
}

std::u16string StoredFolderText(const fs::path& absoluteFolder)
{
    // For example, "/home/me/data" becomes "Z:\home\me\data" and "/" becomes "Z:". A component
    // that is not UTF-8 is stored as "_".
    std::u16string text = u"Z:";
    for (const fs::path& part : absoluteFolder.relative_path()) {
        std::u16string name;
        // Skips the empty last piece that a trailing slash leaves.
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

int TerminalColumns()
{
    struct winsize size {};
    // Returns 0 when standard error is not a terminal; a terminal that reports width 0 also yields
    // 0.
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) != 0) return 0;
    return size.ws_col;
}

void WriteStandardOutput(const std::string& utf8)
{
    // After the first failure nothing more is written, so errno from the first error is the one
    // reported.
    if (g_outputFailed.load()) return;
    if (WriteAll(STDOUT_FILENO, utf8.data(), utf8.size())) return;
    // SIGPIPE is caught by the interrupt handler, so a closed pipe shows up here as EPIPE rather
    // than ending the process.
    g_outputError.store(errno);
    g_outputFailed.store(true);
}

bool StandardOutputFailed(std::string& error)
{
    if (!g_outputFailed.load()) return false;
    error = ErrorText(g_outputError.load());
    return true;
}

void WriteStandardError(const std::string& utf8)
{
    // Write failures on standard error are ignored because there is nowhere left to report them.
    WriteAll(STDERR_FILENO, utf8.data(), utf8.size());
}

bool ReadSecretLine(const std::string& prompt, std::string& utf8)
{
    utf8.clear();
    // The terminal is opened directly, so a passphrase can be typed even when standard input is
    // redirected.
    const int fd = ::open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return false;
    struct termios saved {};
    const bool hasTerminal = ::tcgetattr(fd, &saved) == 0;
    if (hasTerminal) {
        struct termios quiet = saved;
        // Echo is turned off, but ECHONL still shows the final newline. TCSAFLUSH discards any
        // input typed before the prompt.
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        quiet.c_lflag |= ECHONL;
        ::tcsetattr(fd, TCSAFLUSH, &quiet);
    }
    WriteAll(fd, prompt.data(), prompt.size());
    bool ended = false;
    for (;;) {
        char ch = 0;
        const ssize_t got = ::read(fd, &ch, 1);
        if (got < 0 && errno == EINTR && !Interrupted()) continue;
        // End of input or an error makes the result false, even when some characters were already
        // read.
        if (got <= 0) {
            ended = true;
            break;
        }
        if (ch == '\n') break;
        // Carriage returns are dropped, so a CR LF line gives the same text as LF alone.
        if (ch != '\r') utf8.push_back(ch);
    }
    if (hasTerminal) ::tcsetattr(fd, TCSAFLUSH, &saved);
    ::close(fd);
    return !ended;
}

void InstallInterruptHandler()
{
    struct sigaction action {};
    // sa_flags stays zero, without SA_RESTART, so a blocked read returns EINTR and the loops above
    // can check Interrupted.
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    for (const int number : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) ::sigaction(number, &action, nullptr);
    NewFileMode();  // read the umask now, before any other thread runs
}

bool Interrupted()
{
    return g_signal.load() != 0;
}

int InterruptSignal()
{
    return g_signal.load();
}

fs::path PathFromArgument(const std::string& utf8)
{
    return fs::path(utf8);
}

bool EnvironmentText(const char* name, std::string& utf8)
{
    // A variable that is set but empty still returns true, with empty text.
    const char* value = std::getenv(name);
    if (value == nullptr) return false;
    utf8 = value;
    return true;
}

bool ReadableByOthers(const fs::path& path)
{
    struct stat info {};
    // stat follows links, so this judges the file that a link leads to. A failed stat gives false.
    return ::stat(path.c_str(), &info) == 0 && (info.st_mode & (S_IRGRP | S_IROTH)) != 0;
}

std::string PathText(const fs::path& path)
{
    // The native bytes are passed through unchanged, whether or not they are valid UTF-8.
    return path.native();
}

unsigned long ProcessId()
{
    // Asked for every temporary name: once is enough.
    static const unsigned long id = static_cast<unsigned long>(::getpid());
    return id;
}

}  // namespace smk
