#include "os/file_services.h"

#include <winioctl.h>
#include <winternl.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstddef>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <string>
#include <utility>
#include <vector>

#include "os/busy_retry.h"
#include "os/code_page.h"
#include "os/keep_answering.h"

namespace os {

// The status block is stored in containers as the run-time library fills it, so the
// library's record must have exactly the stored layout.
static_assert(sizeof(struct _stat64) == sizeof(cipher::StatBlock));
static_assert(offsetof(struct _stat64, st_dev) == offsetof(cipher::StatBlock, Device));
static_assert(offsetof(struct _stat64, st_ino) == offsetof(cipher::StatBlock, Inode));
static_assert(offsetof(struct _stat64, st_mode) == offsetof(cipher::StatBlock, Mode));
static_assert(offsetof(struct _stat64, st_nlink) == offsetof(cipher::StatBlock, LinkCount));
static_assert(offsetof(struct _stat64, st_uid) == offsetof(cipher::StatBlock, UserId));
static_assert(offsetof(struct _stat64, st_gid) == offsetof(cipher::StatBlock, GroupId));
static_assert(offsetof(struct _stat64, st_rdev) == offsetof(cipher::StatBlock, DeviceAgain));
static_assert(offsetof(struct _stat64, st_size) == offsetof(cipher::StatBlock, Size));
static_assert(offsetof(struct _stat64, st_atime) == offsetof(cipher::StatBlock, AccessTime));
static_assert(offsetof(struct _stat64, st_mtime) == offsetof(cipher::StatBlock, WriteTime));
static_assert(offsetof(struct _stat64, st_ctime) == offsetof(cipher::StatBlock, CreationTime));

namespace {

// The attribute bits that a file's attributes can be set to.
constexpr DWORD kSettableAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                      FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NORMAL | FILE_ATTRIBUTE_TEMPORARY |
                                      FILE_ATTRIBUTE_OFFLINE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// Applies a failure the seam chose: the platform is not called.
bool Injected(const FaultDecision& decision)
{
    if (decision.action != FaultDecision::Action::Fail) {
        return false;
    }
    SetLastError(decision.errorCode);
    return true;
}

FaultDecision Check(Op op, const wchar_t* path, const wchar_t* path2 = nullptr)
{
    return seam::Armed() ? seam::Decide(op, path, path2) : FaultDecision{};
}

FaultDecision CheckHandle(Op op, HANDLE handle, const wchar_t* path2 = nullptr)
{
    return seam::Armed() ? seam::DecideForHandle(op, handle, path2) : FaultDecision{};
}

void Remember(HANDLE handle, const wchar_t* path)
{
    if (handle != INVALID_HANDLE_VALUE && seam::Armed()) {
        seam::RememberHandle(handle, path);
    }
}

HANDLE OpenFile(Op op, const wchar_t* path, DWORD access, DWORD share, DWORD disposition, DWORD flags)
{
    if (Injected(Check(op, path))) {
        return INVALID_HANDLE_VALUE;
    }
    HANDLE handle = CreateFileW(path, access, share, nullptr, disposition, flags, nullptr);
    Remember(handle, path);
    return handle;
}

DWORD CreationFor(IfExists ifExists)
{
    return ifExists == IfExists::Fail ? CREATE_NEW : CREATE_ALWAYS;
}

// The byte count a transfer may move once the seam had its say.
DWORD AllowedCount(const FaultDecision& decision, DWORD count)
{
    return decision.action == FaultDecision::Action::Short ? std::min(count, decision.maxBytes) : count;
}

}  // namespace

HANDLE OpenForReading(const wchar_t* path, Target target)
{
    const DWORD flags = target == Target::Folder ? FILE_FLAG_BACKUP_SEMANTICS : FILE_ATTRIBUTE_NORMAL;
    return OpenFile(Op::Open, path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, flags);
}

HANDLE OpenFolderForChange(const wchar_t* path)
{
    return OpenFile(Op::Open, path, GENERIC_WRITE | FILE_READ_DATA, FILE_SHARE_READ | FILE_SHARE_DELETE, OPEN_EXISTING,
                    FILE_FLAG_BACKUP_SEMANTICS);
}

HANDLE CreateForWriting(const wchar_t* path, IfExists ifExists)
{
    return OpenFile(Op::Create, path, GENERIC_WRITE, FILE_SHARE_READ, CreationFor(ifExists), FILE_ATTRIBUTE_NORMAL);
}

HANDLE CreateForReadWrite(const wchar_t* path, IfExists ifExists)
{
    return OpenFile(Op::Create, path, GENERIC_READ | GENERIC_WRITE | DELETE, 0, CreationFor(ifExists),
                    FILE_ATTRIBUTE_NORMAL);
}

HANDLE OpenSharedForReading(const wchar_t* path)
{
    return OpenFile(Op::Open, path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_EXISTING,
                    FILE_ATTRIBUTE_NORMAL);
}

HANDLE CreateDeleteOnClose(const wchar_t* path)
{
    return OpenFile(Op::Create, path, GENERIC_READ | GENERIC_WRITE | DELETE, 0, CREATE_NEW,
                    FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE);
}

bool Read(HANDLE file, void* buffer, DWORD count, DWORD* moved)
{
    *moved = 0;
    const FaultDecision decision = CheckHandle(Op::Read, file);
    if (Injected(decision)) {
        return false;
    }
    return ReadFile(file, buffer, AllowedCount(decision, count), moved, nullptr) != FALSE;
}

bool ReadAnswering(HANDLE file, void* buffer, DWORD count, DWORD* moved)
{
    return RunAnswering([&] { return Read(file, buffer, count, moved); });
}

bool Write(HANDLE file, const void* buffer, DWORD count, DWORD* moved)
{
    *moved = 0;
    const FaultDecision decision = CheckHandle(Op::Write, file);
    if (Injected(decision)) {
        return false;
    }
    return WriteFile(file, buffer, AllowedCount(decision, count), moved, nullptr) != FALSE;
}

bool Flush(HANDLE file)
{
    if (Injected(CheckHandle(Op::Flush, file))) {
        return false;
    }
    return FlushFileBuffers(file) != FALSE;
}

bool SkipForward(HANDLE file, int64_t count)
{
    if (Injected(CheckHandle(Op::SkipForward, file))) {
        return false;
    }
    if (count < 0) {
        SetLastError(ERROR_NEGATIVE_SEEK);
        return false;
    }
    LARGE_INTEGER distance;
    distance.QuadPart = count;
    return SetFilePointerEx(file, distance, nullptr, FILE_CURRENT) != FALSE;
}

bool SeekTo(HANDLE file, int64_t position)
{
    if (Injected(CheckHandle(Op::Seek, file))) {
        return false;
    }
    LARGE_INTEGER distance;
    distance.QuadPart = position;
    return SetFilePointerEx(file, distance, nullptr, FILE_BEGIN) != FALSE;
}

bool SizeOf(HANDLE file, int64_t* size)
{
    *size = 0;
    if (Injected(CheckHandle(Op::Size, file))) {
        return false;
    }
    LARGE_INTEGER length{};
    if (!GetFileSizeEx(file, &length)) {
        return false;
    }
    *size = length.QuadPart;
    return true;
}

bool Close(HANDLE file)
{
    if (!seam::Armed()) {
        return CloseHandle(file) != FALSE;
    }
    const FaultDecision decision = seam::DecideForHandle(Op::Close, file);
    seam::ForgetHandle(file);
    // An injected failure still releases the handle: callers ignore the result of a
    // close, and a leaked handle would keep the test's file locked.
    const bool closed = CloseHandle(file) != FALSE;
    return !Injected(decision) && closed;
}

bool RemoveFile(const wchar_t* path)
{
    return RetryWhileBusy([&] {
        if (Injected(Check(Op::RemoveFile, path))) {
            return false;
        }
        return DeleteFileW(path) != FALSE;
    });
}

bool CopyFileTo(const wchar_t* from, const wchar_t* to, IfExists ifExists)
{
    // A large file, or one on a slow medium, takes long: the window keeps answering.
    return RunAnswering([&] {
        if (Injected(Check(Op::Copy, from, to))) {
            return false;
        }
        return CopyFileW(from, to, ifExists == IfExists::Fail ? TRUE : FALSE) != FALSE;
    });
}

bool MoveFileTo(const wchar_t* from, const wchar_t* to, IfExists ifExists)
{
    const DWORD flags = MOVEFILE_WRITE_THROUGH | (ifExists == IfExists::Replace ? MOVEFILE_REPLACE_EXISTING : 0);
    return RetryWhileBusy([&] {
        if (Injected(Check(Op::Move, from, to))) {
            return false;
        }
        return MoveFileExW(from, to, flags) != FALSE;
    });
}

bool RenameOpenFile(HANDLE file, const wchar_t* to)
{
    // The name follows the fixed part of the block; the block's own one character
    // leaves room for the terminating zero.
    const size_t length = wcslen(to);
    std::vector<BYTE> block(sizeof(FILE_RENAME_INFO) + length * sizeof(wchar_t));
    auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(block.data());
    rename->ReplaceIfExists = FALSE;
    rename->RootDirectory = nullptr;
    rename->FileNameLength = static_cast<DWORD>(length * sizeof(wchar_t));
    std::memcpy(rename->FileName, to, (length + 1) * sizeof(wchar_t));
    return RetryWhileBusy([&] {
        if (Injected(CheckHandle(Op::Move, file, to))) {
            return false;
        }
        return SetFileInformationByHandle(file, FileRenameInfo, rename, static_cast<DWORD>(block.size())) != FALSE;
    });
}

bool IdentityOf(const wchar_t* path, FileIdentity* identity)
{
    *identity = FileIdentity{};
    if (Injected(Check(Op::Identity, path))) {
        return false;
    }
    HANDLE file = CreateFileW(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    BY_HANDLE_FILE_INFORMATION information{};
    const bool known = GetFileInformationByHandle(file, &information) != FALSE;
    const DWORD error = GetLastError();
    CloseHandle(file);
    SetLastError(error);
    if (known) {
        *identity =
            FileIdentity{information.dwVolumeSerialNumber, information.nFileIndexHigh, information.nFileIndexLow};
    }
    return known;
}

bool FileIndexOfOpen(HANDLE file, uint64_t* index)
{
    *index = 0;
    if (Injected(CheckHandle(Op::Identity, file))) {
        return false;
    }
    // FileInternalInformation: the index alone, which the system reads without the
    // volume query that GetFileInformationByHandle makes.
    using QueryInformationFile = LONG(NTAPI*)(HANDLE, IO_STATUS_BLOCK*, void*, ULONG, int);
    static const auto query = reinterpret_cast<QueryInformationFile>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationFile")));
    constexpr int kFileInternalInformation = 6;
    IO_STATUS_BLOCK status{};
    LARGE_INTEGER internal{};
    if (query == nullptr || query(file, &status, &internal, sizeof internal, kFileInternalInformation) < 0) {
        SetLastError(ERROR_INVALID_FUNCTION);
        return false;
    }
    *index = static_cast<uint64_t>(internal.QuadPart);
    return true;
}

HANDLE OpenForRemoval(const wchar_t* path)
{
    return OpenFile(Op::Open, path, DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES, 0, OPEN_EXISTING,
                    FILE_ATTRIBUTE_NORMAL);
}

bool RemoveOpenFile(HANDLE file)
{
    if (Injected(CheckHandle(Op::RemoveFile, file))) {
        return false;
    }
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = TRUE;
    return SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition) != FALSE;
}

std::wstring LongPathOf(const wchar_t* path)
{
    if (Injected(Check(Op::LongPath, path))) {
        return std::wstring();
    }
    // The first answer gives the length needed when the buffer is too small; the
    // path may change between the two calls, so a few rounds are allowed.
    DWORD capacity = MAX_PATH;
    for (int attempt = 0; attempt < 3; ++attempt) {
        std::wstring longPath(capacity, L'\0');
        const DWORD length = GetLongPathNameW(path, longPath.data(), capacity);
        if (length == 0) {
            return std::wstring();
        }
        if (length < capacity) {
            longPath.resize(length);
            return longPath;
        }
        capacity = length + 1;
    }
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return std::wstring();
}

bool ReadReparseData(const wchar_t* path, std::vector<BYTE>* data)
{
    data->clear();
    if (Injected(Check(Op::ReadReparseData, path))) {
        return false;
    }
    // The reparse point itself is opened, not what it leads to; no access to the
    // content is needed to read it.
    HANDLE point = CreateFileW(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (point == INVALID_HANDLE_VALUE) {
        return false;
    }
    std::vector<BYTE> buffer(MAXIMUM_REPARSE_DATA_BUFFER_SIZE);
    DWORD got = 0;
    const bool read = DeviceIoControl(point, FSCTL_GET_REPARSE_POINT, nullptr, 0, buffer.data(),
                                      static_cast<DWORD>(buffer.size()), &got, nullptr) != FALSE;
    const DWORD error = GetLastError();
    CloseHandle(point);
    SetLastError(error);
    if (read) {
        buffer.resize(got);
        *data = std::move(buffer);
    }
    return read;
}

DWORD ReadAttributes(const wchar_t* path)
{
    const FaultDecision decision = Check(Op::ReadAttributes, path);
    if (Injected(decision)) {
        return INVALID_FILE_ATTRIBUTES;
    }
    const DWORD attributes = GetFileAttributesW(path);
    if (decision.action != FaultDecision::Action::Attributes || attributes == INVALID_FILE_ATTRIBUTES) {
        return attributes;
    }
    return attributes | decision.addedAttributes;
}

DWORD ReadAttributesNarrow(const char* path)
{
    if (seam::Armed() && Injected(seam::DecideNarrow(Op::ReadAttributesNarrow, path))) {
        return INVALID_FILE_ATTRIBUTES;
    }
    // The path is in the program's narrow code page, which need not be the system's
    // (the "A" call would read it in the latter): the file system is asked for the
    // name it stands for. Bytes that are no text of that code page name nothing.
    std::wstring wide;
    if (path == nullptr || !FromAnsiExact(path, static_cast<int>(std::strlen(path)), wide) || wide.empty()) {
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return INVALID_FILE_ATTRIBUTES;
    }
    return GetFileAttributesW(wide.c_str());
}

bool WriteAttributes(const wchar_t* path, DWORD attributes)
{
    if (seam::Armed()) seam::RememberWrittenAttributes(attributes);
    return RetryWhileBusy([&] {
        if (Injected(Check(Op::WriteAttributes, path))) {
            return false;
        }
        return SetFileAttributesW(path, attributes) != FALSE;
    });
}

bool SetTimes(const wchar_t* path, const FILETIME* creation, const FILETIME* access, const FILETIME* write)
{
    if (seam::Armed()) seam::RememberWrittenTimes(path, nullptr, creation, access, write);
    if (Injected(Check(Op::SetTimes, path))) {
        return false;
    }
    // Write-attributes access only: the content is not opened, and a file that
    // another program holds open for reading or writing still gets its times.
    HANDLE file = CreateFileW(path, FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    const bool set = SetFileTime(file, creation, access, write) != FALSE;
    const DWORD error = GetLastError();
    CloseHandle(file);
    SetLastError(error);
    return set;
}

bool SetTimesOf(HANDLE file, const FILETIME* creation, const FILETIME* access, const FILETIME* write)
{
    if (seam::Armed()) seam::RememberWrittenTimes(nullptr, file, creation, access, write);
    if (Injected(CheckHandle(Op::SetTimes, file))) {
        return false;
    }
    return SetFileTime(file, creation, access, write) != FALSE;
}

bool WriteAttributesOf(HANDLE file, DWORD attributes)
{
    if (seam::Armed()) seam::RememberWrittenAttributes(attributes);
    if (Injected(CheckHandle(Op::WriteAttributes, file))) {
        return false;
    }
    // What setting attributes by path does: only the bits that can be set, and the
    // "normal" bit, which the system drops beside any other, so that 0 clears them
    // all (a zero field would mean "leave them as they are"). Zero times leave the
    // file's times as they are.
    FILE_BASIC_INFO info{};
    info.FileAttributes = (attributes & kSettableAttributes) | FILE_ATTRIBUTE_NORMAL;
    return SetFileInformationByHandle(file, FileBasicInfo, &info, sizeof info) != FALSE;
}

// The file system's encryption rewrites the whole file: the window keeps answering.
bool EncryptInPlace(const wchar_t* path)
{
    return RetryWhileBusy([&] {
        return RunAnswering([&] {
            if (Injected(Check(Op::Encrypt, path))) {
                return false;
            }
            return EncryptFileW(path) != FALSE;
        });
    });
}

bool DecryptInPlace(const wchar_t* path)
{
    return RunAnswering([&] {
        if (Injected(Check(Op::Decrypt, path))) {
            return false;
        }
        return DecryptFileW(path, 0) != FALSE;
    });
}

bool QueryVolume(const wchar_t* root, VolumeInfo* info)
{
    *info = VolumeInfo{};
    const FaultDecision decision = Check(Op::QueryVolume, root);
    if (Injected(decision)) {
        return false;
    }
    if (decision.action == FaultDecision::Action::Volume) {
        info->flags = decision.volumeFlags;
        wcsncpy_s(info->fileSystemName, decision.fileSystemName.c_str(), _TRUNCATE);
        return true;
    }
    if (GetVolumeInformationW(root, nullptr, 0, nullptr, nullptr, &info->flags, info->fileSystemName, MAX_PATH + 1)) {
        return true;
    }
    // Some systems describe a share's root ("\\server\share\") only through a handle
    // on it, not by its name; the name's failure stands when the handle fails too.
    const DWORD byName = GetLastError();
    HANDLE folder = CreateFileW(root, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    const bool described = folder != INVALID_HANDLE_VALUE &&
                           GetVolumeInformationByHandleW(folder, nullptr, 0, nullptr, nullptr, &info->flags,
                                                         info->fileSystemName, MAX_PATH + 1);
    if (folder != INVALID_HANDLE_VALUE) CloseHandle(folder);
    if (!described) {
        *info = VolumeInfo{};
        SetLastError(byName);
    }
    return described;
}

bool SetCompression(HANDLE fileOrFolder, USHORT format)
{
    if (Injected(CheckHandle(Op::SetCompression, fileOrFolder))) {
        return false;
    }
    DWORD returned = 0;
    return DeviceIoControl(fileOrFolder, FSCTL_SET_COMPRESSION, &format, sizeof format, nullptr, 0, &returned,
                           nullptr) != FALSE;
}

bool MakeFolder(const wchar_t* path)
{
    if (Injected(Check(Op::MakeFolder, path))) {
        return false;
    }
    return CreateDirectoryW(path, nullptr) != FALSE;
}

bool RemoveEmptyFolder(const wchar_t* path)
{
    if (Injected(Check(Op::RemoveFolder, path))) {
        return false;
    }
    return RemoveDirectoryW(path) != FALSE;
}

HANDLE FindFirst(const wchar_t* searchString, WIN32_FIND_DATAW* item)
{
    if (Injected(Check(Op::FindFirst, searchString))) {
        return INVALID_HANDLE_VALUE;
    }
    HANDLE listing = FindFirstFileW(searchString, item);
    Remember(listing, searchString);
    return listing;
}

bool FindNext(HANDLE listing, WIN32_FIND_DATAW* item)
{
    if (Injected(CheckHandle(Op::FindNext, listing))) {
        return false;
    }
    return FindNextFileW(listing, item) != FALSE;
}

bool FindEnd(HANDLE listing)
{
    if (!seam::Armed()) {
        return FindClose(listing) != FALSE;
    }
    const FaultDecision decision = seam::DecideForHandle(Op::FindEnd, listing);
    seam::ForgetHandle(listing);
    const bool closed = FindClose(listing) != FALSE;
    return !Injected(decision) && closed;
}

namespace {

// The Win32 code of a failed status read, which the run-time library reports in errno.
DWORD StatErrorCode(int error)
{
    switch (error) {
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    case EACCES:
        return ERROR_ACCESS_DENIED;
    case ENAMETOOLONG:
        return ERROR_FILENAME_EXCED_RANGE;
    case EINVAL:
        return ERROR_INVALID_NAME;
    default:
        return ERROR_GEN_FAILURE;
    }
}

// Signed seconds since 1970-01-01 00:00:00 UTC of a file-system time (100-ns steps
// since 1601).
int64_t UnixSeconds(const FILETIME& time)
{
    constexpr int64_t kSecondsFrom1601To1970 = 11644473600;
    const uint64_t steps = (uint64_t(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    return int64_t(steps / 10000000) - kSecondsFrom1601To1970;
}

void TakeTime(const FILETIME& fileSystemTime, int64_t& stored)
{
    // The library's times cover 1970 to 2106; outside that it reports a stand-in.
    const int64_t seconds = UnixSeconds(fileSystemTime);
    if (seconds < 0 || seconds > int64_t(UINT32_MAX)) stored = seconds;
}

// Times before 1970 or after 2106 are taken from the file system, so a stored status
// keeps the file's real dates instead of the library's stand-in.
void TakeTimesTheLibraryCannotExpress(const wchar_t* path, cipher::StatBlock& block)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path, GetFileExInfoStandard, &data)) return;
    TakeTime(data.ftLastAccessTime, block.AccessTime);
    TakeTime(data.ftLastWriteTime, block.WriteTime);
    TakeTime(data.ftCreationTime, block.CreationTime);
}

}  // namespace

bool Stat(const wchar_t* path, cipher::StatBlock* block)
{
    std::memset(block, 0, sizeof *block);
    const FaultDecision decision = Check(Op::Stat, path);
    if (Injected(decision)) {
        return false;
    }
    struct _stat64 status;
    if (_wstat64(path, &status) != 0) {
        SetLastError(StatErrorCode(errno));
        return false;
    }
    if (decision.action == FaultDecision::Action::Short && status.st_size > static_cast<__int64>(decision.maxBytes)) {
        status.st_size = decision.maxBytes;
    }
    std::memcpy(block, &status, sizeof *block);
    TakeTimesTheLibraryCannotExpress(path, *block);
    return true;
}

bool Exists(const wchar_t* path)
{
    if (Injected(Check(Op::Exists, path))) {
        return false;
    }
    return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES;
}

DWORD LastError()
{
    return GetLastError();
}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept
{
    if (this != &other) {
        Reset();
        m_handle = other.Release();
    }
    return *this;
}

bool FileHandle::Reset()
{
    if (!IsOpen()) {
        m_handle = INVALID_HANDLE_VALUE;
        return true;
    }
    const bool closed = Close(m_handle);
    m_handle = INVALID_HANDLE_VALUE;
    return closed;
}

HANDLE FileHandle::Release()
{
    HANDLE handle = m_handle;
    m_handle = INVALID_HANDLE_VALUE;
    return handle;
}

}  // namespace os
