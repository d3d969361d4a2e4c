// A fresh folder below the Windows temporary folder for one test, removed with
// everything in it (read-only files included) when the test ends.
#pragma once

#include <windows.h>

#include <string>

namespace test_support {

// Owns one folder for its whole life; copying is deleted, so only one object ever removes the
// tree.
class ScratchFolder {
public:
    ScratchFolder()
    {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        wchar_t longTemp[MAX_PATH];
        // GetLongPathNameW turns a short 8.3 form of the temporary path into the long one; when it
        // returns 0 the path as given is kept.
        if (GetLongPathNameW(temp, longTemp, MAX_PATH) == 0) {
            wcscpy_s(longTemp, temp);
        }
        // Shared by every ScratchFolder in the process, so process 4120 makes vk-4120-1, then
        // vk-4120-2, and so on.
        static unsigned serial = 0;
        for (;;) {
            m_path = std::wstring(longTemp) + L"vk-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                     std::to_wstring(++serial);
            // A name that already exists makes CreateDirectoryW fail, and the loop tries the next
            // serial.
            if (CreateDirectoryW(m_path.c_str(), nullptr)) {
                break;
            }
        }
    }
    ~ScratchFolder() { RemoveTree(m_path); }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // The folder, without a trailing backslash.
    const std::wstring& Path() const { return m_path; }
    // With m_path C:\T\vk-7-1, / L"a\\b.txt" gives C:\T\vk-7-1\a\b.txt; the folders inside must
    // already exist.
    std::wstring operator/(const std::wstring& relative) const { return m_path + L"\\" + relative; }

    // Writes a file with the given bytes; returns its path.
    std::wstring WriteFile(const std::wstring& relative, const std::string& bytes) const
    {
        const std::wstring file = *this / relative;
        // CREATE_ALWAYS replaces a file of that name; a file that cannot be opened is not
        // reported.
        HANDLE handle =
            CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        DWORD written = 0;
        ::WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        CloseHandle(handle);
        return file;
    }

    std::wstring MakeFolder(const std::wstring& relative) const
    {
        const std::wstring folder = *this / relative;
        // A folder that is there already is left as it is, and its path is still returned.
        CreateDirectoryW(folder.c_str(), nullptr);
        return folder;
    }

    static std::string ReadFile(const std::wstring& file)
    {
        // Sharing read and write lets the file be read while another handle still writes it.
        HANDLE handle = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
        std::string bytes;
        char chunk[4096];
        DWORD got = 0;
        // The loop stops at end of file (got 0), on a failed read, or at once when the open
        // failed, so a missing file and an empty one both give "".
        while (handle != INVALID_HANDLE_VALUE && ::ReadFile(handle, chunk, sizeof chunk, &got, nullptr) && got > 0) {
            bytes.append(chunk, got);
        }
        if (handle != INVALID_HANDLE_VALUE) {
            CloseHandle(handle);
        }
        return bytes;
    }

    static bool IsFolder(const std::wstring& path)
    {
        const DWORD attributes = GetFileAttributesW(path.c_str());
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
    }

    static bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

    // Removes `folder` with everything in it, read-only files included; a link inside
    // is removed itself, not what it points to.
    static void RemoveTree(const std::wstring& folder)
    {
        WIN32_FIND_DATAW item;
        HANDLE listing = FindFirstFileW((folder + L"\\*").c_str(), &item);
        if (listing != INVALID_HANDLE_VALUE) {
            do {
                const std::wstring name = item.cFileName;
                if (name == L"." || name == L"..") {
                    continue;
                }
                const std::wstring child = folder + L"\\" + name;
                // Clearing the attributes first lets DeleteFileW and RemoveDirectoryW remove
                // read-only items.
                SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
                if (item.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
                    // A link is removed itself; what it points to is not ours.
                    RemoveDirectoryW(child.c_str()) || DeleteFileW(child.c_str());
                } else if (item.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                    RemoveTree(child);
                } else {
                    DeleteFileW(child.c_str());
                }
            } while (FindNextFileW(listing, &item));
            FindClose(listing);
        }
        // The folder goes last, once its contents are gone; anything left inside makes this fail
        // unreported.
        RemoveDirectoryW(folder.c_str());
    }

private:
    std::wstring m_path;
};

}  // namespace test_support
