/*
 * Thin wrappers over the wide Win32 file calls that scenarios use. The existence tests read the
 * attribute word, and CreateFolders walks up the path recursively. The writer and the reader each
 * open a handle, make one WriteFile or ReadFile call, close the handle and only then check the
 * result. Every failure goes through Fail, which throws std::runtime_error carrying the action,
 * the path in UTF-8 and the Windows error code.
 */
#include "files.h"

#include "text.h"

#include <windows.h>

#include <stdexcept>

namespace e2e {

namespace {

DWORD AttributesOf(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str());
}

[[noreturn]] void Fail(const char* what, const std::wstring& path)
{
    throw std::runtime_error(std::string(what) + " " + WideToUtf8(path) + " (error " + std::to_string(GetLastError()) +
                             ")");
}

}  // namespace

bool FileExists(const std::wstring& path)
{
    const DWORD attributes = AttributesOf(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool FolderExists(const std::wstring& path)
{
    const DWORD attributes = AttributesOf(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void CreateFolders(const std::wstring& path)
{
    if (FolderExists(path)) return;
    const size_t slash = path.find_last_of(L'\\');
    // Parents are made first. The slash > 2 test stops at the drive root: for "C:\a\b" it recurses
    // into "C:\a" and stops there, because that slash sits at index 2.
    if (slash != std::wstring::npos && slash > 2) CreateFolders(path.substr(0, slash));
    if (!CreateDirectoryW(path.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
        Fail("cannot create folder", path);
    }
}

void WriteNewFile(const std::wstring& path, std::string_view bytes)
{
    // CREATE_NEW fails when the file already exists, and share mode 0 keeps every other opener out
    // while the bytes are written.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) Fail("cannot create", path);
    DWORD written = 0;
    const BOOL ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    if (!ok || written != bytes.size()) Fail("cannot write", path);
}

std::string ReadFileBytes(const std::wstring& path)
{
    // Sharing both read and write lets a file that the program still holds open be read.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) Fail("cannot open", path);
    LARGE_INTEGER size{};
    GetFileSizeEx(file, &size);
    std::string bytes(static_cast<size_t>(size.QuadPart), '\0');
    DWORD read = 0;
    // An empty file skips ReadFile; short-circuiting leaves ok true, and the read count is not
    // checked.
    const BOOL ok = bytes.empty() || ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
    CloseHandle(file);
    if (!ok || (!bytes.empty() && read != bytes.size())) Fail("cannot read", path);
    return bytes;
}

std::wstring ReadUtf8File(const std::wstring& path)
{
    return Utf8ToWide(ReadFileBytes(path));
}

}  // namespace e2e
