#include "mapped_drive.h"

#include "command_line.h"
#include "text.h"
#include "waiting.h"

#include <winioctl.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace e2e {

namespace {

// Wine's own extension of the mount manager's interface, as winecfg uses it.
constexpr DWORD kMountManagerType = 0x6D;
constexpr DWORD kDefineUnixDrive =
    CTL_CODE(kMountManagerType, 32, METHOD_BUFFERED, FILE_READ_ACCESS | FILE_WRITE_ACCESS);
constexpr DWORD kQueryUnixDrive = CTL_CODE(kMountManagerType, 33, METHOD_BUFFERED, FILE_READ_ACCESS);

struct UnixDriveRecord {
    ULONG size;
    ULONG type;
    ULONG fsType;
    DWORD serial;
    ULONGLONG unixDevice;
    WCHAR letter;
    USHORT mountPointOffset;  // of a NUL-terminated Unix path behind the record; 0 for none
    USHORT deviceOffset;
    USHORT labelOffset;
};

constexpr char kFolderPrefix[] = "vornakel-e2e-";
constexpr wchar_t kLetterMutex[] = L"VornakelE2EDriveLetters";

class MountManager {
public:
    MountManager()
        : m_handle(CreateFileW(L"\\\\.\\MountPointManager", GENERIC_READ | GENERIC_WRITE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr))
    {
        if (m_handle == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot open Wine's mount manager");
    }
    ~MountManager() { CloseHandle(m_handle); }

    // Maps the letter to the Unix folder; an empty folder removes the mapping.
    bool Define(wchar_t letter, const std::string& unixFolder)
    {
        std::vector<char> request(sizeof(UnixDriveRecord) + unixFolder.size() + 1, '\0');
        auto* record = reinterpret_cast<UnixDriveRecord*>(request.data());
        record->size = static_cast<ULONG>(request.size());
        record->type = DRIVE_FIXED;
        record->letter = static_cast<WCHAR>(towlower(letter));
        if (!unixFolder.empty()) {
            record->mountPointOffset = sizeof(UnixDriveRecord);
            std::memcpy(request.data() + sizeof(UnixDriveRecord), unixFolder.c_str(), unixFolder.size());
        }
        DWORD returned = 0;
        return DeviceIoControl(m_handle, kDefineUnixDrive, request.data(), static_cast<DWORD>(request.size()), nullptr,
                               0, &returned, nullptr) != FALSE;
    }

    // The Unix folder the letter is mapped to, or nothing when the letter is free.
    // GetLogicalDrives is no guide: under Wine 8 it keeps reporting letters whose
    // mapping has been removed, and the mount manager keeps knowing them too, as
    // drives with neither folder nor device.
    std::optional<std::string> MountPoint(wchar_t letter)
    {
        UnixDriveRecord query{};
        query.size = sizeof query;
        query.letter = static_cast<WCHAR>(towlower(letter));
        alignas(UnixDriveRecord) char answer[4096] = {};
        DWORD returned = 0;
        if (!DeviceIoControl(m_handle, kQueryUnixDrive, &query, sizeof query, answer, sizeof answer - 1, &returned,
                             nullptr)) {
            return std::nullopt;
        }
        const auto* record = reinterpret_cast<const UnixDriveRecord*>(answer);
        const bool hasFolder = record->mountPointOffset && record->mountPointOffset < returned;
        const bool hasDevice = record->deviceOffset && record->deviceOffset < returned;
        if (!hasFolder && !hasDevice) return std::nullopt;
        return std::string(hasFolder ? answer + record->mountPointOffset : "");
    }

private:
    HANDLE m_handle;
};

class LetterLock {
public:
    LetterLock() : m_mutex(CreateMutexW(nullptr, FALSE, kLetterMutex))
    {
        if (!m_mutex) throw std::runtime_error("cannot create the drive-letter mutex");
        WaitForSingleObject(m_mutex, INFINITE);  // WAIT_ABANDONED also gives us the lock
    }
    ~LetterLock()
    {
        ReleaseMutex(m_mutex);
        CloseHandle(m_mutex);
    }

private:
    HANDLE m_mutex;
};

std::string UnixTempRoot()
{
    wchar_t value[1024] = {};
    const DWORD length = GetEnvironmentVariableW(L"TMPDIR", value, 1024);
    std::string root = length > 0 && length < 1024 && value[0] == L'/' ? WideToUtf8(value) : "/tmp";
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    return root;
}

// The process that made a folder named "vornakel-e2e-<process id>-<n>", or 0.
DWORD OwnerOf(const std::string& unixFolder)
{
    const size_t slash = unixFolder.find_last_of('/');
    const std::string name = unixFolder.substr(slash + 1);
    if (name.rfind(kFolderPrefix, 0) != 0) return 0;
    return static_cast<DWORD>(std::strtoul(name.c_str() + sizeof kFolderPrefix - 1, nullptr, 10));
}

bool IsRunning(DWORD processId)
{
    if (processId == GetCurrentProcessId()) return true;
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, processId);
    if (!process) return false;
    const bool running = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    CloseHandle(process);
    return running;
}

// Removes a folder tree of ours with the Unix rm, which deletes symbolic links instead
// of following them; Wine's own calls follow links a scenario may have made.
void RemoveUnixTree(const std::string& unixFolder)
{
    const std::string prefix = UnixTempRoot() + "/" + kFolderPrefix;
    if (unixFolder.rfind(prefix, 0) != 0 || unixFolder.find("/..") != std::string::npos) return;
    // Wine starts Unix programs too; "Z:\bin\rm" is /bin/rm.
    const std::wstring program = L"Z:\\bin\\rm";
    std::wstring commandLine = BuildCommandLine(program, {L"-rf", L"--", Utf8ToWide(unixFolder)});
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &info)) {
        std::fprintf(stderr, "e2e: cannot start rm to remove %s\n", unixFolder.c_str());
        return;
    }
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    // Wine hands back a process that has already ended for a Unix program: wait for
    // its work instead.
    const std::wstring throughZ = UnixToWinePath(unixFolder);
    const bool removed =
        WaitUntil([&] { return GetFileAttributesW(throughZ.c_str()) == INVALID_FILE_ATTRIBUTES; }, Milliseconds(60000));
    if (!removed) std::fprintf(stderr, "e2e: %s is still there\n", unixFolder.c_str());
}

// Takes back the letters that still map to a folder of a scenario that has ended.
void ReclaimAbandonedLetters(MountManager& manager)
{
    for (wchar_t letter = L'D'; letter <= L'Y'; ++letter) {
        const std::string folder = manager.MountPoint(letter).value_or("");
        const DWORD owner = OwnerOf(folder);
        if (owner && !IsRunning(owner)) {
            manager.Define(letter, {});
            RemoveUnixTree(folder);
        }
    }
}

std::string MakeFreshFolder()
{
    static std::atomic<int> counter{0};
    const std::string folder = UnixTempRoot() + "/" + kFolderPrefix + std::to_string(GetCurrentProcessId()) + "-" +
                               std::to_string(GetTickCount64()) + "-" + std::to_string(++counter);
    if (!CreateDirectoryW(UnixToWinePath(folder).c_str(), nullptr)) {
        throw std::runtime_error("cannot create " + folder + " (error " + std::to_string(GetLastError()) + ")");
    }
    return folder;
}

}  // namespace

MappedDrive MappedDrive::Create()
{
    std::string folder = MakeFreshFolder();
    MountManager manager;
    LetterLock lock;
    ReclaimAbandonedLetters(manager);
    for (wchar_t letter = L'D'; letter <= L'Y'; ++letter) {
        if (manager.MountPoint(letter)) continue;
        if (!manager.Define(letter, folder)) break;
        MappedDrive drive(letter, std::move(folder));
        const DWORD attributes = GetFileAttributesW(drive.Root().c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
            throw std::runtime_error("the new drive does not show its folder");
        }
        return drive;
    }
    RemoveUnixTree(folder);
    throw std::runtime_error("no free drive letter could be mapped");
}

MappedDrive::MappedDrive(wchar_t letter, std::string unixFolder) : m_letter(letter), m_unixFolder(std::move(unixFolder))
{}

MappedDrive::MappedDrive(MappedDrive&& other) noexcept
    : m_letter(std::exchange(other.m_letter, 0)), m_unixFolder(std::move(other.m_unixFolder))
{}

MappedDrive::~MappedDrive()
{
    if (!m_letter) return;
    try {
        MountManager manager;
        LetterLock lock;
        manager.Define(m_letter, {});
    } catch (const std::exception& error) {
        std::fprintf(stderr, "e2e: cannot remove drive %c: %s\n", static_cast<char>(m_letter), error.what());
    }
    RemoveUnixTree(m_unixFolder);
}

std::wstring MappedDrive::Root() const
{
    return std::wstring{m_letter, L':', L'\\'};
}

std::wstring MappedDrive::Path(std::wstring_view relative) const
{
    return Root() + std::wstring(relative);
}

}  // namespace e2e
