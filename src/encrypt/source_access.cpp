#include "encrypt/source_access.h"

#include <memory>
#include <new>

#include "os/keep_answering.h"

namespace encrypt {

namespace {

// Enough numbered names for any temporary folder; a folder that has them all taken
// is reported as full rather than searched without end.
constexpr int kTempNameAttempts = 10000;

// The copy moves in pieces of this size.
constexpr DWORD kCopyChunkBytes = 1024 * 1024;

std::wstring TempName(const std::wstring& tempFolder, const std::wstring& name, const std::wstring& extension,
                      int number)
{
    const std::wstring suffix = number == 1 ? std::wstring() : L" (" + std::to_wstring(number) + L")";
    return tempFolder + L"\\" + name + suffix + extension;
}

bool NameTaken(DWORD error)
{
    return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
}

// Creates the copy's file under the first free name; `copy.error` tells why not.
void CreateUnderFreeName(TempCopy& copy, const std::wstring& tempFolder, const std::wstring& name,
                         const std::wstring& extension)
{
    copy.error = ERROR_FILE_EXISTS;
    for (int number = 1; number <= kTempNameAttempts; ++number) {
        const std::wstring candidate = TempName(tempFolder, name, extension, number);
        if (os::Exists(candidate.c_str())) continue;
        copy.handle = os::FileHandle(os::CreateDeleteOnClose(candidate.c_str()));
        if (copy.handle.IsOpen()) {
            copy.path = candidate;
            copy.error = 0;
            return;
        }
        copy.error = os::LastError();
        if (!NameTaken(copy.error)) return;
    }
}

// Writes all of `count` bytes; a write that moves nothing is a full disk.
bool WriteAll(HANDLE file, const char* bytes, DWORD count)
{
    while (count > 0) {
        DWORD moved = 0;
        if (!os::Write(file, bytes, count, &moved)) return false;
        if (moved == 0) {
            SetLastError(ERROR_DISK_FULL);
            return false;
        }
        bytes += moved;
        count -= moved;
    }
    return true;
}

// Everything `source` holds now, written to `copy`, whose position then goes back to
// its first byte. False with the failing call's error as the thread's last error.
bool CopyContent(HANDLE source, HANDLE copy)
{
    const std::unique_ptr<char[]> buffer(new (std::nothrow) char[kCopyChunkBytes]);
    if (buffer == nullptr) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
    for (;;) {
        DWORD moved = 0;
        if (!os::Read(source, buffer.get(), kCopyChunkBytes, &moved)) return false;
        if (moved == 0) return os::SeekTo(copy, 0);
        if (!WriteAll(copy, buffer.get(), moved)) return false;
    }
}

}  // namespace

TempCopy CopyToFreeTempName(const std::wstring& source, const std::wstring& tempFolder, const std::wstring& name,
                            const std::wstring& extension)
{
    TempCopy copy;
    // The source is opened first: a source nobody may read leaves no file behind.
    const os::FileHandle from(os::OpenSharedForReading(source.c_str()));
    if (!from.IsOpen()) {
        copy.error = os::LastError();
        return copy;
    }
    CreateUnderFreeName(copy, tempFolder, name, extension);
    if (!copy.handle.IsOpen()) return copy;
    // A large copy takes a while: the window keeps answering meanwhile.
    if (os::RunAnswering([&] { return CopyContent(from.Get(), copy.handle.Get()); })) return copy;
    copy.error = os::LastError();
    copy.handle.Reset();  // the half-made copy goes with its handle
    copy.path.clear();
    return copy;
}

void DeleteTempCopy(std::wstring& tempCopy)
{
    tempCopy.clear();
}

OpenedSource OpenSource(const std::wstring& path, const std::wstring& tempFolder, const std::wstring& name,
                        const std::wstring& extension, std::wstring& tempCopy)
{
    OpenedSource opened;
    opened.handle = os::FileHandle(os::OpenForReading(path.c_str()));
    if (opened.handle.IsOpen()) {
        opened.result = SourceOpen::Opened;
        return opened;
    }
    opened.error = os::LastError();
    if (opened.error == ERROR_FILE_NOT_FOUND) {
        opened.result = SourceOpen::Vanished;
        return opened;
    }
    if (opened.error != ERROR_SHARING_VIOLATION && opened.error != ERROR_LOCK_VIOLATION) return opened;

    TempCopy copy = CopyToFreeTempName(path, tempFolder, name, extension);
    if (!copy.handle.IsOpen()) {
        // The copy's own failure says more than the source's refused open.
        opened.error = copy.error;
        return opened;
    }
    tempCopy = copy.path;
    opened.handle = std::move(copy.handle);
    opened.result = SourceOpen::Opened;
    opened.error = 0;
    return opened;
}

}  // namespace encrypt
