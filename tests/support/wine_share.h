// A network share for the tests under Wine. Wine resolves a path \\server\share\...
// through the folder dosdevices\unc\server\share of its prefix, so a real folder made
// there is a share that the file calls reach by its network path, as on an office
// network: the jobs see "\\localhost\<name>\..." and no drive letter.
#pragma once

#include <windows.h>

#include <string>

#include "scratch_folder.h"

namespace test_support {

class WineShare {
public:
    WineShare()
    {
        const std::wstring dosDevices = DosDevicesFolder();
        if (dosDevices.empty()) return;
        static unsigned serial = 0;
        const std::wstring name = L"vk" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++serial);
        const std::wstring server = dosDevices + L"\\unc\\localhost";
        CreateDirectoryW((dosDevices + L"\\unc").c_str(), nullptr);
        CreateDirectoryW(server.c_str(), nullptr);
        const std::wstring local = server + L"\\" + name;
        if (!CreateDirectoryW(local.c_str(), nullptr)) return;
        m_local = local;
        m_network = L"\\\\localhost\\" + name;
    }
    ~WineShare()
    {
        if (!m_local.empty()) ScratchFolder::RemoveTree(m_local);
    }
    WineShare(const WineShare&) = delete;
    WineShare& operator=(const WineShare&) = delete;

    // False where the prefix's folders cannot be found (not under Wine).
    bool Ready() const
    {
        return !m_network.empty() && GetFileAttributesW(m_network.c_str()) != INVALID_FILE_ATTRIBUTES;
    }
    // The share as the program sees it: "\\localhost\<name>".
    const std::wstring& Network() const { return m_network; }
    // The same folder through drive Z:, for checks that must not go through the share.
    const std::wstring& Local() const { return m_local; }

private:
    // The prefix's dosdevices folder through drive Z: (the Unix root), found from
    // the Unix name of drive C:, which lies in the prefix.
    static std::wstring DosDevicesFolder()
    {
        using UnixName = char*(CDECL*)(const wchar_t*);
        const auto unixName = reinterpret_cast<UnixName>(
            reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
        if (unixName == nullptr) return std::wstring();
        char* driveC = unixName(L"C:\\");
        if (driveC == nullptr) return std::wstring();
        std::string prefix = driveC;
        HeapFree(GetProcessHeap(), 0, driveC);
        while (!prefix.empty() && prefix.back() == '/') prefix.pop_back();
        const size_t cut = prefix.find_last_of('/');
        if (cut == std::string::npos) return std::wstring();
        // Either ".../dosdevices/c:" (the drive's link) or ".../drive_c".
        const bool throughLink = prefix.back() == ':';
        prefix.resize(cut);
        if (!throughLink) prefix += "/dosdevices";
        std::wstring folder = L"Z:";
        for (const char c : prefix) folder += c == '/' ? L'\\' : static_cast<wchar_t>(static_cast<unsigned char>(c));
        return folder;
    }

    std::wstring m_local;
    std::wstring m_network;
};

}  // namespace test_support
